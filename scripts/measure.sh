#!/usr/bin/env bash
# Measures start-up time, peak memory and processor use of the game in a window, under a
# virtual X display with SDL's software renderer (what a phone without a GPU driver would
# do). Not part of the tests: the figures depend on the machine and how busy it is.
#
#   scripts/measure.sh [BUILD_DIR]        (default: build)
#
# Environment: SCREEN (device screen the window draws, default 540x960: the window's own
# size), RUNS (start-up runs, default 10).
#
# 1. Start-up: time from launch to the first frame shown (--first-frame-exit; the launch
#    moment is passed in BW_LAUNCH_NS), best and median of RUNS runs, with the processor
#    time used by then.
# 2. A new player's run: the start screen, then the first level waiting for the launch tap,
#    paused, then played by the autoplay bot. Processor use over 7-9 s of each, from
#    /proc/PID/stat (utime + stime), and the peak resident memory (VmHWM) at the end.
# 3. The same player starting again: the start screen goes to the map; processor use of the
#    map screen and the run's peak resident memory.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
game=$build/brickwork
screen=${SCREEN:-540x960}
runs=${RUNS:-10}
[ -x "$game" ] || { echo "no game at $game; build it first"; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup.sh installs it)"; exit 1; }

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
sleep 1
export DISPLAY=$display SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
dpi=$(( ${screen%x*} * 400 / 1080 ))
args=(--screen "$screen" --dpi "$dpi" --window 540x960)
hz=$(getconf CLK_TCK)

echo "== start-up ($runs runs, screen $screen)"
: >"$work/first"
for _ in $(seq "$runs"); do
  BW_LAUNCH_NS=$(date +%s%N) "$game" "${args[@]}" --save-dir "$work/first-save" --first-frame-exit 2>/dev/null |
    sed -n 's/^first frame shown \([0-9.]*\) ms after launch (\([0-9.]*\) ms of processor time)/\1 \2/p' >>"$work/first"
done
sort -n "$work/first" | awk '{ t[NR] = $1; c[NR] = $2 } END {
  printf "first frame: best %.1f ms, median %.1f ms after launch (processor %.1f ms in the best run)\n", t[1], t[int((NR + 1) / 2)], c[1] }'

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# usage: cpu PID SECONDS -> percent of one core over that many seconds
cpu() {
  local a b
  a=$(ticks "$1"); sleep "$2"; b=$(ticks "$1")
  awk -v d=$((b - a)) -v s="$2" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

cat >"$work/new.script" <<'SCRIPT'
# the start screen (logo, bar), then the first level: waiting for the launch, paused, played
wait 9
wait 10
key back
wait 10
tap PauseResume
wait 1
autoplay on
wait 12
quit
SCRIPT
echo "== new player: start screen, level idle, paused, played"
"$game" "${args[@]}" --save-dir "$work/save" --script "$work/new.script" >"$work/new.log" 2>&1 &
pid=$!
sleep 11
idle=$(cpu "$pid" 7)
sleep 3
paused=$(cpu "$pid" 7)
sleep 4
play=$(cpu "$pid" 9)
hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
wait "$pid" || true
echo "level waiting for the launch: $idle % of one core"
echo "level paused: $paused % of one core"
echo "level in play: $play % of one core"
echo "peak resident memory: $((hwm / 1024)) MB ($hwm kB)"
grep -h "Window:" "$work/new.log" || true

cat >"$work/back.script" <<'SCRIPT'
wait 22
quit
SCRIPT
echo "== returning player: start screen, then the map"
"$game" "${args[@]}" --save-dir "$work/save" --script "$work/back.script" >"$work/back.log" 2>&1 &
pid=$!
sleep 11
map=$(cpu "$pid" 10)
hwm=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
wait "$pid" || true
echo "map screen: $map % of one core; peak resident memory $((hwm / 1024)) MB"
grep -h "Window:" "$work/back.log" || true
