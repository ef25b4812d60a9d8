#!/usr/bin/env bash
# Measures what a player gets by default: the game's own window (a 1080x1920 screen shown in a
# 540x960 window), under a virtual X display with SDL's software renderer (what a phone
# without a GPU driver does) and audio to SDL's dummy driver, on one of the campaign's fullest
# boards. Not part of the tests: the figures depend on the machine and how busy it is.
#
#   scripts/measure.sh [BUILD_DIR]        (default: build)
#
# Environment: RUNS (later starts timed, default 10), LEVEL (the level played, default 260: a
# full 14 x 10 board), GAME_ARGS (more arguments for every run, e.g. "--screen 540x960").
#
# 1. Start-up: time from launch to the first frame shown (--first-frame-exit; the launch
#    moment is passed in BW_LAUNCH_NS), with the processor time used by then: a first start
#    (empty cache folder: the art is rasterised) and RUNS later starts (it is read back).
# 2. A returning player on level 3: the start screen, then the map left alone. Processor use
#    over 8 s of the map, from /proc/PID/stat (utime + stime).
# 3. The level waiting for its launch tap (8 s), then played by the autoplay bot (10 s).
# 4. One run through the start screen, the map (the day's gift collected), the level select
#    and the level played by the bot: its peak resident memory (VmHWM).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
game=$build/brickwork
runs=${RUNS:-10}
level=${LEVEL:-260}
read -r -a extra <<<"${GAME_ARGS:-}"
[ -x "$game" ] || { echo "no game at $game; build it first"; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup.sh installs it)"; exit 1; }

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
# -noreset: the display keeps running between starts, as a player's desktop does. Without it,
# Xvfb resets itself each time its last client leaves (each start here is its only client) and
# compiles its keyboard map again, and the next start's video start waits 20 to 40 ms for that.
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 1
export DISPLAY=$display SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy XDG_CACHE_HOME=$work/cache
hz=$(getconf CLK_TCK)

# A returning player who has reached a level (LEVEL unless given): gifts taken, the levels
# before it won.
prepare() {
  local at=${2:-$level}
  {
    echo "kv set newPlayer int 1"
    echo "kv set LastLevel int $at"
    echo "kv set CurrentLevel int $at"
    echo "kv set $at int 1"
    echo "quit"
  } >"$work/prep.script"
  "$game" --headless --save-dir "$1" --script "$work/prep.script" >/dev/null 2>&1
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# usage: cpu PID SECONDS -> percent of one core over that many seconds
cpu() {
  local a b
  a=$(ticks "$1"); sleep "$2"; b=$(ticks "$1")
  awk -v d=$((b - a)) -v s="$2" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * d / hz / s }'
}
first_frame() {
  BW_LAUNCH_NS=$(date +%s%N) "$game" "${extra[@]}" --save-dir "$1" --offline --first-frame-exit 2>/dev/null |
    sed -n 's/^first frame shown \([0-9.]*\) ms after launch (\([0-9.]*\) ms of processor time)/\1 \2/p'
}

echo "== start-up (the default window)"
prepare "$work/start-save"
first_frame "$work/start-save" | awk '{ printf "first start (art rasterised): %.1f ms (processor %.1f ms)\n", $1, $2 }'
: >"$work/first"
for _ in $(seq "$runs"); do first_frame "$work/start-save" >>"$work/first"; done
sort -n "$work/first" | awk '{ t[NR] = $1; c[NR] = $2 } END {
  printf "later starts (%d): best %.1f ms, median %.1f ms after launch (processor %.1f ms in the median run)\n", NR, t[1], t[int((NR + 1) / 2)], c[int((NR + 1) / 2)] }'

echo "== the map, left alone (a player on level 3: no gift opens by itself yet)"
prepare "$work/map-save" 3
"$game" "${extra[@]}" --save-dir "$work/map-save" --offline >"$work/map.log" 2>&1 &
pid=$!
pids+=("$pid")
sleep 9
echo "map: $(cpu "$pid" 8) % of one core"
kill "$pid"

echo "== level $level"
prepare "$work/level-save"
"$game" "${extra[@]}" --save-dir "$work/level-save" --offline --scene Game >"$work/wait.log" 2>&1 &
pid=$!
pids+=("$pid")
sleep 4
echo "waiting for the launch tap: $(cpu "$pid" 8) % of one core"
kill "$pid"
printf 'wait 2\nautoplay on\nwait 600\n' >"$work/play.script"
"$game" "${extra[@]}" --save-dir "$work/level-save" --offline --scene Game --script "$work/play.script" \
  >"$work/play.log" 2>&1 &
pid=$!
pids+=("$pid")
sleep 5
echo "played by the bot: $(cpu "$pid" 10) % of one core"
kill "$pid"

echo "== start, map, daily gift, level select and level: peak memory"
prepare "$work/tour-save"
{
  echo "wait_for DailyBonusCollect 10"  # a returning player's day's gift opens on the map
  echo "wait 0.5"
  echo "tap DailyBonusCollect"
  echo "wait_for ChestRewardDim 5"
  echo "wait 0.8"
  echo "tap ChestRewardDim"
  echo "wait 0.6"
  echo "tap DailyBonusClose"
  echo "wait 1"
  echo "tap LevelButton$level"
  echo "wait_for LevelSelectedPlay 5"
  echo "tap LevelSelectedPlay"
  echo "wait 2"
  echo "autoplay on"
  echo "wait 15"
  echo "quit"
} >"$work/tour.script"
"$game" "${extra[@]}" --save-dir "$work/tour-save" --offline --script "$work/tour.script" >"$work/tour.log" 2>&1 &
pid=$!
pids+=("$pid")
hwm=0
while kill -0 "$pid" 2>/dev/null; do
  now=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
  [ -n "$now" ] && [ "$now" -gt "$hwm" ] && hwm=$now
  sleep 0.5
done
wait "$pid" || echo "the tour script stopped early: $(grep -m1 'brickwork:' "$work/tour.log" || true)"
echo "peak resident memory: $((hwm / 1024)) MB ($hwm kB)"
grep -h "Window:" "$work/tour.log" || true
