#!/usr/bin/env python3
"""Checks the layer order of Source/ against the table in Source/README.md.

Two rules, checked on every .h/.hpp/.inl/.cpp/.c file under Source/:
  1. No #include "..." or #include <...> of a file in a higher layer, nor of a folder beside it on
     the same layer (Input and Audio). Includes resolve against Source/ (and, for "...", the
     including file's folder); files that do not exist there (generated shader headers) are not
     checked.
  2. No SDL, epoxy/GL or POSIX/Linux system header outside Source/Platform, except in the units of
     SYSTEM_HEADER_ALLOWED.
  3. Inside the folders of UNITS_IN_ORDER, no unit (a header with its .cpp or .inl of the same
     name) includes a header of a unit that depends back on it: their units stand in one order.
Every folder under Source/ must be in the table, so a new folder is placed on purpose.
With --libs, the built static libraries are checked too: a library may use (leave undefined) a
symbol that only a higher layer's or a sibling's library defines only by a mistake the includes
did not show (a declaration written by hand, an extern). What each library links comes from
rc_links.txt beside them (written by CMake): no library links a library of a higher layer or a
sibling's, and the libraries of DEVICE_FREE link nothing above their layer cap and no graphics or
sound library (the engine core and its tests run without a device).

  tools/check-layers.py [ROOT] [--libs DIR]
                                 checks ROOT/Source (ROOT defaults to this checkout) and, with
                                 --libs, the librc_*.a files in DIR (the build's Source/ folder)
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


def read_layers(source, libraries=None):
    """(path prefix under Source/, layer, group) for each folder of the table in Source/README.md.
    Folders of one row whose text says "beside each other" get groups of their own; the other
    folders of a row share one group. `libraries`, when given, receives (library name pattern,
    layer, group) for the table's last column."""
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
            if libraries is not None and len(cells) >= 4:
                for library in re.findall(r"`(rc_[^`]+)`", cells[3]):
                    pattern = re.escape(library).replace(re.escape("<layer>"), r"\w+")
                    libraries.append((re.compile(pattern + "$"), int(cells[0]), library if beside else cells[1]))
    if not layers:
        sys.exit(f"no layer table found in {source}/README.md")
    return layers


# Units outside Source/Platform that may include system headers, with what they may include
# (regular expressions on the header name). The window and event pump, the input backend and the
# ImGui integration go here when they are written; keep this list short.
SYSTEM_HEADER_ALLOWED = {
    # The window and its event pump, and the device that starts SDL video and opens the window.
    "Graphics/Device/Window.cpp": [r"SDL2/.*"],
    "Graphics/Device/GraphicsDevice.cpp": [r"SDL2/.*"],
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

# Libraries that must run without a graphics device or sound, with the highest layer they may link.
DEVICE_FREE = {"rc_engine": 2}
# The graphics and sound platform layers and the window, GL and sound libraries under them.
DEVICE_LIBRARY = re.compile(
    r"^(rc_platform_(d3d11|audio|desktop)|SDL2::\w+|PkgConfig::EPOXY|OpenGL::\w+|.*(epoxy|openal|asound|pulse).*)$"
)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".cpp", ".c")


# Folders whose units must not include each other in a loop (rule 3).
UNITS_IN_ORDER = ("Engine/", "Editor/")


def unit_loops(edges):
    """The groups of two or more units that reach each other through `edges` (unit -> units),
    each sorted, found by Tarjan's algorithm."""
    index, low, stack, on_stack, loops = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for other in sorted(edges.get(unit, ())):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on_stack:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            group = []
            while True:
                other = stack.pop()
                on_stack.discard(other)
                group.append(other)
                if other == unit:
                    break
            if len(group) > 1:
                loops.append(sorted(group))

    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    return loops


def layer_of(layers, rel):
    best = None
    for prefix, layer, group in layers:
        if rel == prefix or (prefix.endswith("/") and rel.startswith(prefix)):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, layer, group)
    return best


def check(root):
    source = os.path.join(os.path.abspath(root), "Source")
    layers = read_layers(source)
    problems = []
    unit_edges = {}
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
                target = None
                for base in (source, folder) if kind == '"' else (source,):
                    candidate = os.path.normpath(os.path.join(base, header))
                    if os.path.isfile(candidate) and candidate.startswith(source + os.sep):
                        target = os.path.relpath(candidate, source).replace(os.sep, "/")
                        break
                if target is None:
                    continue
                ordered = next((f for f in UNITS_IN_ORDER if rel.startswith(f)), None)
                if ordered and target.startswith(ordered):
                    unit, other = os.path.splitext(rel)[0], os.path.splitext(target)[0]
                    if unit != other:
                        unit_edges.setdefault(unit, set()).add(other)
                theirs = layer_of(layers, target)
                if theirs is None:
                    continue
                if theirs[1] > own[1]:
                    problems.append(
                        f"{where}: includes {target} (layer {theirs[1]} {theirs[2]}) from layer {own[1]} {own[2]}"
                    )
                elif theirs[1] == own[1] and theirs[2] != own[2]:
                    problems.append(f"{where}: includes {target} from {own[2]}, which sits beside {theirs[2]}")
    for loop in unit_loops(unit_edges):
        ties = "; ".join(f"{u} -> {', '.join(sorted(v for v in unit_edges[u] if v in loop))}" for u in loop)
        problems.append(f"Source/{loop[0]}: units include each other ({ties}); put them in one order")
    return problems


def defined_and_used(library):
    """The symbols a static library defines and the ones it leaves undefined (mangled names)."""
    out = subprocess.run(["nm", "--format=posix", library], capture_output=True, text=True, check=True).stdout
    defined, used = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(":"):
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            used.add(name)
        elif kind not in ("w", "v"):
            defined.add(name)
    return defined, used


def check_libraries(root, libs_dir):
    """Libraries that use a symbol defined only by libraries of higher or sibling layers."""
    patterns = []
    read_layers(os.path.join(os.path.abspath(root), "Source"), patterns)
    found = {}
    for name in sorted(os.listdir(libs_dir)):
        m = re.fullmatch(r"lib(rc_\w+)\.a", name)
        if not m:
            continue
        for pattern, layer, group in patterns:
            if pattern.match(m.group(1)):
                found[m.group(1)] = (layer, group, os.path.join(libs_dir, name))
                break
    if not found:
        return [f"{libs_dir}: no librc_*.a of the layer table found"]
    symbols = {lib: defined_and_used(path) for lib, (_, _, path) in found.items()}
    definers = {}
    for lib, (defined, _) in symbols.items():
        for sym in defined:
            definers.setdefault(sym, []).append(lib)
    problems = check_link_closures(libs_dir, patterns)
    for lib, (layer, group, _) in sorted(found.items()):
        for sym in sorted(symbols[lib][1]):
            owners = definers.get(sym)
            if not owners:
                continue
            if any(found[o][0] < layer or found[o][1] == group for o in owners):
                continue
            owner = owners[0]
            problems.append(
                f"{lib} (layer {layer}) uses {sym}, defined in {owner} (layer {found[owner][0]} {found[owner][1]})"
            )
    return problems


def check_link_closures(libs_dir, patterns):
    """Libraries whose link closure (rc_links.txt) holds a higher layer's or a sibling's library, or,
    for DEVICE_FREE, a library above the cap or a graphics or sound library."""
    path = os.path.join(libs_dir, "rc_links.txt")
    if not os.path.isfile(path):
        return [f"{path}: missing; configure the build with CMake to write it"]

    def place(name):
        for pattern, layer, group in patterns:
            if pattern.match(name):
                return layer, group
        return None

    problems = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            lib, _, linked = line.partition(":")
            lib = lib.strip()
            own = place(lib)
            if not lib or own is None:
                continue
            cap = DEVICE_FREE.get(lib)
            for target in linked.split():
                theirs = place(target)
                if theirs is not None and (theirs[0] > own[0] or (theirs[0] == own[0] and theirs[1] != own[1])):
                    problems.append(f"{lib} (layer {own[0]}) links {target} (layer {theirs[0]} {theirs[1]})")
                elif cap is not None and theirs is not None and theirs[0] > cap:
                    problems.append(f"{lib} (layer {own[0]}) links {target} (layer {theirs[0]}), above layer {cap}")
                elif cap is not None and DEVICE_LIBRARY.match(target):
                    problems.append(f"{lib} (layer {own[0]}) links {target}, a graphics or sound library")
    return problems


def self_test():
    planted = {
        "Source/Utility/Good.h": '#pragma once\n#include <vector>\n#include "Platform/Win32/Win32.h"\n',
        "Source/Platform/Win32/Win32.h": "#pragma once\n#include <unistd.h>\n",
        "Source/Game/Row.h": '#include "Physics/Body.h"\n#include "Engine/Thing.h"\n',
        "Source/Engine/Thing.h": "#pragma once\n",
        "Source/Physics/Body.h": "#pragma once\n",
        "Source/App/Engine.cpp": '#include "Game/Row.h"\n',
        "Source/App/Main.cpp": '#include "App/Engine.h"\n',
        "Source/App/Engine.h": "#pragma once\n",
        # Each of these must be reported.
        "Source/Utility/Up.cpp": '#include "Engine/Thing.h"\n',
        "Source/Serialization/Up.cpp": '  #  include "Utility/../Game/Row.h"\n',
        "Source/Engine/Up.cpp": '#include "../App/Engine.h"\n',
        "Source/Input/Beside.cpp": '#include "Audio/Mixer.h"\n',
        "Source/Audio/Mixer.h": "#pragma once\n",
        "Source/Utility/Posix.cpp": "#include <sys/mman.h>\n",
        "Source/Graphics/Rendering/Renderer.cpp": "#include <SDL2/SDL.h>\n#include <csignal>\n",
        "Source/Strange/Thing.cpp": "\n",
        "Source/Utility/Angle.cpp": "#include <Physics/Body.h>\n",
        "Source/Engine/Loop.h": '#pragma once\n#include "Engine/Thing.h"\n',
        "Source/Engine/Loop.cpp": '#include "Engine/Loop.h"\n#include "Engine/Back.h"\n',
        "Source/Engine/Back.h": "#pragma once\n",
        "Source/Engine/Back.cpp": '#include "Engine/Back.h"\n#include "Engine/Loop.h"\n',
    }
    expected = [
        "Source/Utility/Up.cpp:1: includes Engine/Thing.h",
        "Source/Serialization/Up.cpp:1: includes Game/Row.h",
        "Source/Engine/Up.cpp:1: includes App/Engine.h",
        "Source/Input/Beside.cpp:1: includes Audio/Mixer.h from Input, which sits beside Audio",
        "Source/Utility/Posix.cpp:1: <sys/mman.h> belongs below Source/Platform",
        "Source/Graphics/Rendering/Renderer.cpp:1: <SDL2/SDL.h> belongs below Source/Platform",
        "Source/Graphics/Rendering/Renderer.cpp:2: <csignal> belongs below Source/Platform",
        "Source/Strange/: folder is not in the layer table",
        "Source/Utility/Angle.cpp:1: includes Physics/Body.h",
        "Source/Engine/Back: units include each other (Engine/Back -> Engine/Loop; Engine/Loop -> Engine/Back)",
    ]
    with open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "Source", "README.md")) as f:
        planted["Source/README.md"] = f.read()
    with tempfile.TemporaryDirectory() as root:
        for rel, text in planted.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        # A relative root works as well as an absolute one.
        result = subprocess.run(
            [sys.executable, os.path.abspath(__file__), os.path.relpath(root)], capture_output=True, text=True
        )
        reported = result.stdout.splitlines()
        # Libraries: utility calls a function that only the engine defines; the engine calls one of
        # utility's (allowed) and input one of audio's, which sits beside it.
        libs = os.path.join(root, "libs")
        os.makedirs(libs)
        units = {
            "rc_utility": "int EngineOnly(); int UtilityThing() { return EngineOnly(); }",
            "rc_engine": "int UtilityThing(); int EngineOnly() { return UtilityThing(); }",
            "rc_input": "int AudioThing(); int InputThing() { return AudioThing(); }",
            "rc_audio": "int AudioThing() { return 1; }",
        }
        for lib, code in units.items():
            unit = os.path.join(libs, lib + ".c")
            with open(unit, "w") as f:
                f.write(code + "\n")
            subprocess.run(["cc", "-c", unit, "-o", unit + ".o"], check=True)
            subprocess.run(["ar", "rcs", os.path.join(libs, f"lib{lib}.a"), unit + ".o"], check=True)
        with open(os.path.join(libs, "rc_links.txt"), "w") as f:
            f.write("rc_utility: Threads::Threads\n")
            f.write("rc_engine: rc_utility rc_graphics PkgConfig::EPOXY SDL2::SDL2 rc_platform_win32\n")
            f.write("rc_input: rc_utility rc_audio\n")
            f.write("rc_audio: rc_utility rc_platform_audio\n")
        linked = subprocess.run(
            [sys.executable, os.path.abspath(__file__), root, "--libs", libs], capture_output=True, text=True
        )
        lib_reported = linked.stdout.splitlines()
    lib_expected = [
        "rc_utility (layer 1) uses EngineOnly, defined in rc_engine",
        "rc_input (layer 4) uses AudioThing, defined in rc_audio",
        "rc_engine (layer 5) links rc_graphics (layer 3), above layer 2",
        "rc_engine (layer 5) links PkgConfig::EPOXY, a graphics or sound library",
        "rc_engine (layer 5) links SDL2::SDL2, a graphics or sound library",
        "rc_input (layer 4) links rc_audio (layer 4",
    ]
    failures_libs = [e for e in lib_expected if not any(r.startswith(e) for r in lib_reported)]
    extra_libs = [r for r in lib_reported if not any(r.startswith(e) for e in lib_expected + expected)]
    if linked.returncode != 1 or failures_libs or extra_libs:
        print("check-layers self-test failed on the libraries (exit status %d)" % linked.returncode)
        for e in failures_libs:
            print("  not reported: " + e)
        for r in extra_libs:
            print("  reported wrongly: " + r)
        return 1
    failures = [e for e in expected if not any(r.startswith(e) for r in reported)]
    extra = [r for r in reported if not any(r.startswith(e) for e in expected)]
    if result.returncode != 1 or failures or extra:
        print("check-layers self-test failed (exit status %d)" % result.returncode)
        for e in failures:
            print("  not reported: " + e)
        for r in extra:
            print("  reported wrongly: " + r)
        return 1
    print("check-layers self-test: all %d planted violations reported" % (len(expected) + len(lib_expected)))
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    args = argv[1:]
    libs_dir = None
    if "--libs" in args:
        at = args.index("--libs")
        if at + 1 >= len(args):
            sys.exit("--libs needs the folder of the built libraries")
        libs_dir = args[at + 1]
        del args[at : at + 2]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    if libs_dir is not None:
        problems += check_libraries(root, libs_dir)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layer violation(s); the order is in Source/README.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
