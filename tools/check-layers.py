#!/usr/bin/env python3
"""Checks the layer order of Source/ against the table in Source/README.md.

Two rules, checked on every .h/.hpp/.inl/.cpp/.c file under Source/:
  1. No #include "..." of a file in a higher layer, nor of a folder beside it on the same layer
     (Input and Audio). Includes resolve against Source/ and the including file's folder; files
     that do not exist there (generated shader headers) are not checked.
  2. No SDL, epoxy/GL or POSIX/Linux system header outside Source/Platform, except in the units of
     SYSTEM_HEADER_ALLOWED.
Every folder under Source/ must be in the table, so a new folder is placed on purpose.

  tools/check-layers.py [ROOT]   checks ROOT/Source (ROOT defaults to this checkout)
  tools/check-layers.py --self-test
                                 plants violations in a temporary tree and fails unless each
                                 one is reported
Exit status 0 when clean, 1 with one line per violation otherwise.
"""
import os
import re
import subprocess
import sys
import tempfile


def read_layers(source):
    """(path prefix under Source/, layer, group) for each folder of the table in Source/README.md.
    Folders of one row whose text says "beside each other" get groups of their own; the other
    folders of a row share one group."""
    layers = []
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 3 or not cells[0].isdigit():
                continue
            beside = "beside each other" in cells[2]
            for folder in re.findall(r"`([^`]+)`", cells[1]):
                prefix = folder[:-1] if folder.endswith("*") else folder
                if not prefix.endswith(("/", ".cpp")):
                    prefix += "/"
                layers.append((prefix, int(cells[0]), folder if beside else cells[1]))
    if not layers:
        sys.exit(f"no layer table found in {source}/README.md")
    return layers


# Units outside Source/Platform that may include system headers, with what they may include
# (regular expressions on the header name). The window and event pump, the input backend and the
# ImGui integration go here when they are written; keep this list short.
SYSTEM_HEADER_ALLOWED = {
    # The window and its event pump, and the device that starts SDL video and opens the window.
    "Graphics/Window.cpp": [r"SDL2/.*"],
    "Graphics/GraphicsDevice.cpp": [r"SDL2/.*"],
    # Input reads SDL's key codes, controller buttons and axes; its backend is SDL's keyboard, mouse,
    # game-controller and haptic interfaces.
    "Input/Input.cpp": [r"SDL2/SDL_keycode\.h"],
    "Input/Controllers.cpp": [r"SDL2/SDL_gamecontroller\.h"],
    "Input/SdlInputBackend.cpp": [r"SDL2/.*"],
    # The ImGui integration: SDL's events and display DPI, and ImGui's SDL2 back end.
    "Editor/ImGuiSystem.cpp": [r"SDL2/.*", r"imgui_impl_sdl\.h"],
}

# Headers that belong below Source/Platform.
SYSTEM_HEADER = re.compile(
    r"^(SDL[^/]*\.h|SDL2/.*|epoxy/.*|GL/.*|GLES\d*/.*|EGL/.*|KHR/.*|X11/.*|wayland-.*|linux/.*|asm/.*"
    r"|sys/.*|unistd\.h|fcntl\.h|pthread\.h|semaphore\.h|dlfcn\.h|execinfo\.h|signal\.h|csignal|ucontext\.h"
    r"|pwd\.h|grp\.h|dirent\.h|poll\.h|termios\.h|sched\.h|spawn\.h|link\.h|elf\.h|syslog\.h|libgen\.h"
    r"|imgui_impl_.*|netdb\.h|arpa/.*|netinet/.*|malloc\.h|mntent\.h|ftw\.h|glob\.h|wordexp\.h)$"
)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".cpp", ".c")


def layer_of(layers, rel):
    best = None
    for prefix, layer, group in layers:
        if rel == prefix or (prefix.endswith("/") and rel.startswith(prefix)):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, layer, group)
    return best


def check(root):
    source = os.path.join(root, "Source")
    layers = read_layers(source)
    problems = []
    for folder, dirs, files in os.walk(source):
        dirs.sort()
        rel_folder = os.path.relpath(folder, source).replace(os.sep, "/")
        if rel_folder != "." and layer_of(layers, rel_folder + "/") is None:
            problems.append(f"Source/{rel_folder}/: folder is not in the layer table of Source/README.md")
            dirs[:] = []
            continue
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = name if rel_folder == "." else f"{rel_folder}/{name}"
            own = layer_of(layers, rel)
            if own is None:
                problems.append(f"Source/{rel}: file is not in the layer table of Source/README.md")
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                where = f"Source/{rel}:{number}"
                if SYSTEM_HEADER.match(header):
                    if own[1] != 0 and not any(
                        re.fullmatch(p, header) for p in SYSTEM_HEADER_ALLOWED.get(rel, [])
                    ):
                        problems.append(f"{where}: <{header}> belongs below Source/Platform")
                    continue
                if kind != '"':
                    continue
                target = None
                for base in (source, folder):
                    candidate = os.path.normpath(os.path.join(base, header))
                    if os.path.isfile(candidate) and candidate.startswith(source + os.sep):
                        target = os.path.relpath(candidate, source).replace(os.sep, "/")
                        break
                if target is None:
                    continue
                theirs = layer_of(layers, target)
                if theirs is None:
                    continue
                if theirs[1] > own[1]:
                    problems.append(
                        f"{where}: includes {target} (layer {theirs[1]} {theirs[2]}) from layer {own[1]} {own[2]}"
                    )
                elif theirs[1] == own[1] and theirs[2] != own[2]:
                    problems.append(f"{where}: includes {target} from {own[2]}, which sits beside {theirs[2]}")
    return problems


def self_test():
    planted = {
        "Source/Utility/Good.h": '#pragma once\n#include <vector>\n#include "Platform/Win32/Win32.h"\n',
        "Source/Platform/Win32/Win32.h": "#pragma once\n#include <unistd.h>\n",
        "Source/Engine/Components/Row.h": '#include "Physics/Body.h"\n#include "Engine/Thing.h"\n',
        "Source/Engine/Thing.h": "#pragma once\n",
        "Source/Physics/Body.h": "#pragma once\n",
        "Source/Engine/Loop/Engine.cpp": '#include "Engine/Components/Row.h"\n',
        "Source/Main.cpp": '#include "Engine/Loop/Engine.h"\n',
        "Source/Engine/Loop/Engine.h": "#pragma once\n",
        # Each of these must be reported.
        "Source/Utility/Up.cpp": '#include "Engine/Thing.h"\n',
        "Source/Serialization/Up.cpp": '  #  include "Utility/../Engine/Components/Row.h"\n',
        "Source/Engine/Up.cpp": '#include "Loop/Engine.h"\n',
        "Source/Input/Beside.cpp": '#include "Audio/Mixer.h"\n',
        "Source/Audio/Mixer.h": "#pragma once\n",
        "Source/Utility/Posix.cpp": "#include <sys/mman.h>\n",
        "Source/Graphics/Renderer.cpp": "#include <SDL2/SDL.h>\n#include <csignal>\n",
        "Source/Strange/Thing.cpp": "\n",
    }
    expected = [
        "Source/Utility/Up.cpp:1: includes Engine/Thing.h",
        "Source/Serialization/Up.cpp:1: includes Engine/Components/Row.h",
        "Source/Engine/Up.cpp:1: includes Engine/Loop/Engine.h",
        "Source/Input/Beside.cpp:1: includes Audio/Mixer.h from Input, which sits beside Audio",
        "Source/Utility/Posix.cpp:1: <sys/mman.h> belongs below Source/Platform",
        "Source/Graphics/Renderer.cpp:1: <SDL2/SDL.h> belongs below Source/Platform",
        "Source/Graphics/Renderer.cpp:2: <csignal> belongs below Source/Platform",
        "Source/Strange/: folder is not in the layer table",
    ]
    with open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "Source", "README.md")) as f:
        planted["Source/README.md"] = f.read()
    with tempfile.TemporaryDirectory() as root:
        for rel, text in planted.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        result = subprocess.run(
            [sys.executable, os.path.abspath(__file__), root], capture_output=True, text=True
        )
        reported = result.stdout.splitlines()
    failures = [e for e in expected if not any(r.startswith(e) for r in reported)]
    extra = [r for r in reported if not any(r.startswith(e) for e in expected)]
    if result.returncode != 1 or failures or extra:
        print("check-layers self-test failed (exit status %d)" % result.returncode)
        for e in failures:
            print("  not reported: " + e)
        for r in extra:
            print("  reported wrongly: " + r)
        return 1
    print("check-layers self-test: all %d planted violations reported" % len(expected))
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layer violation(s); the order is in Source/README.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
