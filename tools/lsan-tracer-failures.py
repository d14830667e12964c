#!/usr/bin/env python3
"""Prints the failed tests of the last ctest run whose only fault was LeakSanitizer's own tracer
crashing at exit ("Tracer caught signal"), one name a line. That crash happens in the sanitizer
while it stops the process's threads (the GL driver's worker threads are still exiting); the test
itself passed. A test that runs the game through a CMake script shows no GoogleTest result, and
the crash's exit status fails it: with the crash in its output and no failure of its own checks
printed (the script stops at the exit status), it is listed too, as running it again is the only
way to know. Exits 1 when any failed test failed for another reason, so nothing real is retried.

Usage: lsan-tracer-failures.py <build>/Testing/Temporary
"""
import pathlib
import re
import sys


def main() -> int:
    folder = pathlib.Path(sys.argv[1])
    failed_file = folder / "LastTestsFailed.log"
    log_file = folder / "LastTest.log"
    if not failed_file.exists() or not log_file.exists():
        return 1
    failed = [line.split(":", 1)[1].strip() for line in failed_file.read_text().splitlines() if ":" in line]
    log = log_file.read_text(errors="replace")
    blocks = {}
    # A parameterised test's name goes on after a space ("Case/Name  # GetParam() = ...").
    for match in re.finditer(r"^\d+/\d+ Testing: ([^\n]+)\n(.*?)^\"\1\" end time", log, re.M | re.S):
        blocks[match.group(1)] = match.group(2)
    names = []
    for name in failed:
        block = blocks.get(name, "")
        tracer_crash = "Tracer caught signal" in block and "LeakSanitizer has encountered a fatal error" in block
        test_passed = re.search(r"^\[  PASSED  \] \d+ test", block, re.M) is not None
        if re.search(r"^\[==========\] ", block, re.M) is None:
            # Not a GoogleTest run: the script's first check is the exit status.
            test_passed = re.search(r"CMake Error at .*\n\s*exit \d+\n", block) is not None
        if not (tracer_crash and test_passed) or "[  FAILED  ]" in block:
            return 1
        names.append(name)
    print("\n".join(names))
    return 0 if names else 1


if __name__ == "__main__":
    sys.exit(main())
