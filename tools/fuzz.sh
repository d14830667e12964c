#!/usr/bin/env bash
# Builds the libFuzzer targets of Tests/Fuzz with clang, ASan and UBSan into build-fuzz/ and runs
# them, each for the given number of seconds (several targets run side by side, one core each).
#
#   tools/fuzz.sh <dds|json|cmdstring|all> [seconds, default 60] [more libFuzzer options...]
#
# Each target starts from its committed seeds (Tests/Fuzz/corpus/<target>/) and adds what it
# finds to build-fuzz/corpus/<target>/, which later runs reuse. Crashing inputs are written to
# build-fuzz/artifacts/<target>/ and the run fails: fix the fault, add a regression test to the
# normal suite and copy the input into the seeds. Logs: build-fuzz/logs/<target>.log.
# Replay one input: build-fuzz/fuzz/<Name>_fuzz <file>. Not part of ./test.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
which="${1:-}"
seconds="${2:-60}"
shift $(($# < 2 ? $# : 2))

declare -A exe=([dds]=DDSFile_fuzz [json]=JsonReflect_fuzz [cmdstring]=CmdString_fuzz)
case "$which" in
  all) targets=(dds json cmdstring) ;;
  dds | json | cmdstring) targets=("$which") ;;
  *)
    echo "usage: tools/fuzz.sh <dds|json|cmdstring|all> [seconds] [libFuzzer options...]" >&2
    exit 2
    ;;
esac

"$root/tools/install-deps.sh" clang
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DRC_FUZZ=ON -DRC_TESTS=OFF -DRC_BENCH=OFF >/dev/null
names=()
for t in "${targets[@]}"; do names+=("${exe[$t]}"); done
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-4}" --target "${names[@]}"

# The targets keep no log file (Tests/Fuzz/FuzzSupport.h); anything per-user stays in the build.
export XDG_DATA_HOME="$build/home/data"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t" "$build/logs"
  dict=()
  [ -f "$root/Tests/Fuzz/$t.dict" ] && dict=(-dict="$root/Tests/Fuzz/$t.dict")
  # Data-dependent log lines of the targets would flood the terminal: -close_fd_mask=3.
  "$build/fuzz/${exe[$t]}" "$build/corpus/$t" "$root/Tests/Fuzz/corpus/$t" "${dict[@]}" \
    -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=3 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/artifacts/$t/" "$@" >"$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result=ok; else result=FAILED status=1; fi
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$build/logs/$t.log" | tail -1 || true)
  echo "$t: $result, $execs runs, ${cov:-no coverage line}, corpus $(ls "$build/corpus/$t" | wc -l) inputs"
  [ "$result" = ok ] || grep -m 5 -e 'ERROR' -e 'SUMMARY' -e 'invariant' -e 'artifact' "$build/logs/$t.log" || true
done
exit $status
