#!/usr/bin/env bash
# Soak: the autoplay bot plays every level with several seeds (brickwork sim), in the sanitizer
# build, and every run that goes wrong is reported: a sanitizer error, a crash or an error exit, a
# run out of time (game or wall-clock), a ball that left the field (put back by the safe area).
#
#   scripts/soak.sh [--build DIR] [--levels A-B] [--seeds N] [--jobs J] [--max-seconds T]
#
# Defaults: build-asan (configure it as README says), levels 1-500, 5 seeds, 2 jobs (the machine
# is shared), 900 s. The whole campaign takes some 40 minutes that way, so it is not part of the
# tests; the tests run a sample (tests/scenarios/extra.cmake). Exits 1 when a run went wrong.
set -uo pipefail
cd "$(dirname "$0")/.."

build=build-asan from=1 to=500 seeds=5 jobs=2 maxSeconds=900 game=""
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;  # the program itself, in place of DIR/brickwork
    --levels) from=${2%-*}; to=${2#*-}; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --max-seconds) maxSeconds=$2; shift 2 ;;
    *) echo "usage: scripts/soak.sh [--build DIR] [--levels A-B] [--seeds N] [--jobs J] [--max-seconds T]" >&2
       exit 2 ;;
  esac
done
game=${game:-$build/brickwork}
if [ ! -x "$game" ]; then
  echo "soak: no program $game (build it first)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export BW_GAME=$game BW_SEEDS=$seeds BW_MAX=$maxSeconds BW_WORK=$work

# One level: its runs' JSON lines in L.out, its log in L.err, a verdict line in L.verdict.
play() {
  local level=$1
  "$BW_GAME" sim --level "$level" --runs "$BW_SEEDS" --seed 1 --max-seconds "$BW_MAX" \
    >"$BW_WORK/$level.out" 2>"$BW_WORK/$level.err"
  local code=$? problems=()
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$BW_WORK/$level.err"; then
    problems+=("sanitizer error")
  fi
  [ "$code" -ne 0 ] && problems+=("exit $code")
  [ "$(grep -c '"level"' "$BW_WORK/$level.out")" -ne "$BW_SEEDS" ] && problems+=("not every run ended")
  local timeouts rescues
  timeouts=$(grep -c '"result":"Timeout"' "$BW_WORK/$level.out")
  rescues=$(grep -o '"safeAreaRescues":[1-9][0-9]*' "$BW_WORK/$level.out" | wc -l)
  [ "$timeouts" -gt 0 ] && problems+=("$timeouts timeout(s)")
  [ "$rescues" -gt 0 ] && problems+=("balls out of the field in $rescues run(s)")
  if [ ${#problems[@]} -gt 0 ]; then
    local IFS=", "
    echo "level $level: ${problems[*]}" >"$BW_WORK/$level.verdict"
  fi
}
export -f play

start=$(date +%s)
seq "$from" "$to" | xargs -P "$jobs" -I{} bash -c 'play {}'
runs=$(cat "$work"/*.out 2>/dev/null | grep -c '"level"')
wins=$(cat "$work"/*.out 2>/dev/null | grep -c '"result":"Won"')
bad=$(cat "$work"/*.verdict 2>/dev/null | wc -l)
echo "soak: levels $from-$to x $seeds seeds: $runs runs ($wins won) in $(( $(date +%s) - start )) s; $bad level(s) with problems"
if [ "$bad" -gt 0 ]; then
  sort -n -k2 "$work"/*.verdict
  for f in "$work"/*.verdict; do
    level=$(basename "$f" .verdict)
    grep -m 5 -E "ERROR|runtime error|SUMMARY" "$work/$level.err" | sed "s/^/  level $level: /"
  done
  exit 1
fi
