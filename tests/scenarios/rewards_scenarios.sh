#!/usr/bin/env bash
# The returning player's rewards, each from a fresh save, on a phone and on a tablet: the daily
# bonus on three days and the streak lost, the welcome back after an absence, free gold for
# videos watched to the end and closed early. Screenshots are left in BW_SHOTS when it is set
# (otherwise in a temporary folder, removed), in phone/ and tablet/.
set -u
game=$1 here=$(cd "$(dirname "$0")" && pwd)
. "$here/temp_folders.sh"
shots_folder shots
out=""
# run SCRIPT ARGS...: a fresh save, exit 0; the output is kept in $out.
run() {
  local script=$1 save code
  shift
  temp_folder save
  out=$("$game" --headless --offline --save-dir "$save" --script "$here/$script" --scene Map "$@" 2>&1)
  code=$?
  rm -rf "$save"
  if [ "$code" -ne 0 ]; then echo "$script: exit $code"; echo "$out"; exit 1; fi
}
# values KEY: the values `kv get KEY` printed, in order, on one line.
values() { grep -o "{\"key\":\"$1\",\"type\":\"int\",\"value\":[-0-9]*}" <<<"$out" | sed 's/.*"value":\([-0-9]*\)}/\1/' | xargs; }
expect() {  # expect WHAT ACTUAL WANTED
  if [ "$2" != "$3" ]; then echo "$1: got '$2', expected '$3'"; echo "$out"; exit 1; fi
}

for device in phone tablet; do
  mkdir -p "$shots/$device"
  cd "$shots/$device" || exit 1
  args=()
  [ "$device" = tablet ] && args=(--screen 1536x2048 --dpi 264)

  run rewards_daily.script "${args[@]}"
  expect "daily: GotBonus after each step" "$(values GotBonus)" "1 2 3 0 1"
  expect "daily: gold" "$(values Gold)" "140"  # 40 + 60 on day 3 + 40 again
  expect "daily: fireball" "$(values Fireball)" "1"
  grep -qF '"name":"DailyBonus","params":{"day":1,"totalCollected":4}' <<<"$out" ||
    { echo "daily: no DailyBonus event for the fourth gift"; echo "$out"; exit 1; }

  run rewards_welcome_back.script "${args[@]}"
  expect "welcome back: count" "$(values welcomeBackCount)" "1"
  expect "welcome back: gold" "$(values Gold)" "150"
  expect "welcome back: fireball" "$(values Fireball)" "1"

  run rewards_free_gold.script "${args[@]}"
  expect "free gold: claims" "$(values FreeGoldUsed)" "1 1 3"
  gold=($(values Gold))
  expect "free gold: the first claim" "${gold[0]}" "50"
  expect "free gold: a video closed early" "${gold[1]}" "50"
  grep -qF '"name":"MapFreeGoldButton"' <<<"$out" || { echo "free gold: no button"; exit 1; }

  for f in rewards_daily_map rewards_daily_day1 rewards_daily_chest rewards_daily_countdown rewards_daily_day3 \
           rewards_daily_lost rewards_welcome_back rewards_free_gold_chest rewards_free_gold_countdown; do
    test -s "$f.png" || { echo "no screenshot $device/$f.png"; exit 1; }
  done
done
say_shots
