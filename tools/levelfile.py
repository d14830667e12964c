"""Level files in the form the game's level saver writes them (two-space indent, arrays on one
line, objects in arrays opened on the array's line), so that a level a script edits loads and
saves back unchanged. Floats are written as Python writes them: use values a 32-bit float holds
exactly (0.5, 0.25, 100.0 ...) or that are already in the file."""
import json


def dumps(value):
    out = []
    stack = []  # per open container: [is_array, value_count]

    def prefix():
        if not stack:
            return
        level = stack[-1]
        if level[0]:
            if level[1] > 0:
                out.append(", ")
        else:
            if level[1] > 0:
                out.append(",\n" if level[1] % 2 == 0 else ": ")
            else:
                out.append("\n")
            if level[1] % 2 == 0:
                out.append("  " * len(stack))
        level[1] += 1

    def write(v):
        if isinstance(v, dict):
            prefix()
            out.append("{")
            stack.append([False, 0])
            for k, x in v.items():
                prefix()
                out.append(json.dumps(k, ensure_ascii=False))
                write(x)
            empty = stack.pop()[1] == 0
            if not empty:
                out.append("\n" + "  " * len(stack))
            out.append("}")
        elif isinstance(v, list):
            prefix()
            out.append("[")
            stack.append([True, 0])
            for x in v:
                write(x)
            stack.pop()
            out.append("]")
        else:
            prefix()
            if isinstance(v, bool) or v is None:
                out.append(json.dumps(v))
            elif isinstance(v, float):
                out.append(repr(v))
            else:
                out.append(json.dumps(v, ensure_ascii=False))

    write(value)
    return "".join(out) + "\n"


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def save(path, value):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(dumps(value))
