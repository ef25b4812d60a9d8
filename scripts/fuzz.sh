#!/usr/bin/env bash
# Fuzzes one target with libFuzzer (clang-14, AddressSanitizer and UndefinedBehaviorSanitizer) for
# SECONDS of wall time, in one process:
#
#   scripts/fuzz.sh level 600
#   BRICKWORK_FUZZ_RUNS=10000000 scripts/fuzz.sh level 3600   # stops after 10 million inputs
#
# The fuzz build lives in build-fuzz/ (BRICKWORK_FUZZ_BUILD to change it). The run starts from the
# committed corpus fuzz/corpus/TARGET and keeps what it finds in build-fuzz/corpus/TARGET, so
# later runs go on from there; crashes go to build-fuzz/crashes/TARGET. At the end it prints the
# executions, the corpus and the crashes, and exits 1 when there was a crash. Replay a crash with
# an ordinary build: build/fuzz/fuzz_TARGET_replay FILE. Targets: fuzz/CMakeLists.txt and
# docs/reliability.md.
set -euo pipefail
cd "$(dirname "$0")/.."

# The list in fuzz/CMakeLists.txt, however many lines it takes.
targets=$(tr '\n' ' ' <fuzz/CMakeLists.txt | sed -n 's/.*set(BW_FUZZ_TARGETS \([^)]*\)).*/\1/p' | tr -s ' ')
targets=${targets% }
if [ $# -ne 2 ] || ! [[ " $targets " == *" $1 "* ]] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS   (TARGET: ${targets// /, })" >&2
  exit 2
fi
target=$1 seconds=$2
build=${BRICKWORK_FUZZ_BUILD:-build-fuzz}
bash scripts/setup.sh --fuzz >/dev/null

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" \
    -DBRICKWORK_FUZZ=ON -DBRICKWORK_TESTS=OFF -DBRICKWORK_BENCH=OFF -DBRICKWORK_TOOLS=OFF >/dev/null
fi
cmake --build "$build" -j"${BRICKWORK_FUZZ_JOBS:-3}" --target "fuzz_$target"

work=$build/corpus/$target
crashes=$build/crashes/$target
log=$build/fuzz_$target.log
mkdir -p "$work" "$crashes"
options=()
if [ -f "fuzz/dict/$target.dict" ]; then options=(-dict="fuzz/dict/$target.dict"); fi
# Inputs as long as the largest seed by default; the shipped economy (20 KB) would make every
# economy input slow, and a save's first pages and its log are enough.
case $target in
  economy) options+=(-max_len=4096) ;;
  store_pages) options+=(-max_len=32768) ;;
esac
if [ -n "${BRICKWORK_FUZZ_RUNS:-}" ]; then options+=(-runs="$BRICKWORK_FUZZ_RUNS"); fi

echo "fuzz: $target for $seconds s (log: $log)"
set +e
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$crashes/" "${options[@]}" "$work" "fuzz/corpus/$target" >"$log" 2>&1
code=$?
set -e

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
found=$(find "$crashes" -type f | wc -l)
echo "fuzz: $target: ${runs:-?} executions in ${took:-?} s (${speed:-?}/s), corpus $(find "$work" -type f | wc -l) inputs," \
  "$found crash(es) in $crashes"
if [ "$code" -ne 0 ] || [ "$found" -ne 0 ]; then
  grep -m 20 -E "ERROR|SUMMARY|panic|Test unit written" "$log" >&2 || true
  exit 1
fi
