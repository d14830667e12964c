#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-test/ and
# runs the whole test suite headless. Extra arguments go to ctest (for example -L utility).
# CXX=clang++ ./test.sh does the same with clang into build-test-clang/.
# RC_JOBS=N limits the build and the test run to N jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$root/build-test"
deps=()
case "${CXX:-}" in
  *clang*)
    build="$root/build-test-clang"
    deps=(clang)
    export CC="${CC:-${CXX/clang++/clang}}"
    ;;
esac
"$root/tools/install-deps.sh" "${deps[@]}"
if ! "$root/tools/check-format.sh" >/dev/null 2>&1; then
  "$root/tools/check-format.sh" 2>&1 | grep -m 20 'error:' >&2 || true
  echo "Formatting differs from .clang-format: run tools/check-format.sh --fix" >&2
  exit 1
fi
# The include order of the layers (Source/README.md), before anything is built.
python3 "$root/tools/check-layers.py" "$root"
# Every name in the shipped levels and prefabs resolves (skeletons, sounds, files, tables).
if ! data_faults="$(python3 "$root/tools/check-data.py" "$root/Data")"; then
  echo "$data_faults" | grep -v '^known, not yet fixed: ' >&2
  exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRC_SANITIZE=ON -DRC_TESTS=ON >/dev/null
jobs="${RC_JOBS:-$(nproc)}"
cmake --build "$build" -j "$jobs"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The software rasteriser renders on the calling thread, whatever the number of cores (as the
# CTest properties set it for a bare ctest).
export LP_NUM_THREADS=0
# AddressSanitizer keeps the last 32 MB each process frees poisoned (its default is 256 MB): a
# use after free is caught while the block is among them. Every freed block taken out of use
# otherwise means fresh pages, and with eight test processes at once their page faults cost a
# fifth of the run's CPU time.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=32}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The GL driver (Mesa) and SDL keep allocations until exit in every test that opens a device.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/Tests/lsan-gl.supp}"

cd "$build"
if ctest --output-on-failure -j "$jobs" "$@"; then
  exit 0
fi
# A test whose only fault is LeakSanitizer's tracer crashing at exit (a sanitizer fault while it
# stops the process to scan it; the test itself passed) is run again alone, up to three times,
# with the sanitizer's thread log on so a repeat says more; any other failure stands.
for attempt in 1 2 3; do
  if ! retry="$(python3 "$root/tools/lsan-tracer-failures.py" "$build/Testing/Temporary")"; then
    exit 1
  fi
  echo "LeakSanitizer's tracer crashed after these tests passed; running them again (attempt $attempt of 3):" >&2
  echo "$retry" | sed 's/^/  /' >&2
  if LSAN_OPTIONS="$LSAN_OPTIONS:verbosity=1:log_threads=1" ctest --output-on-failure --rerun-failed -j 1 "$@"; then
    exit 0
  fi
done
exit 1
