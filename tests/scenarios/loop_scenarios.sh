#!/usr/bin/env bash
# Whole-loop scenarios, each from a fresh save folder: a level won twice keeps its best result;
# the random booster for a video; the sound and music switches surviving a restart.
# Screenshots are left in BW_SHOTS when it is set (otherwise in a temporary folder, removed).
set -u
game=$1 here=$(cd "$(dirname "$0")" && pwd)
. "$here/temp_folders.sh"
shots_folder shots
cd "$shots" || exit 1
save=""
fresh() { temp_folder save; }
# run SCRIPT SCENE TEXT...: exit 0 and every TEXT in the output.
run() {
  local script=$1 scene=$2 out code
  shift 2
  out=$("$game" --headless --save-dir "$save" --script "$here/$script" --scene "$scene" 2>&1)
  code=$?
  if [ "$code" -ne 0 ]; then echo "$script: exit $code"; echo "$out"; exit 1; fi
  for text in "$@"; do
    grep -qF -- "$text" <<<"$out" || { echo "$script: expected output to contain: $text"; echo "$out"; exit 1; }
  done
}

fresh
run loop_win_twice.script Game '{"key":"CurrentLevel","type":"int","value":2}' '{"key":"1","type":"int","value":4}'

fresh
run loop_random_booster.script Map '"IsFireball":true' '{"key":"RandomBoosterFirstExperience","type":"int","value":1}'

fresh
run loop_switches_off.script Map
run loop_switches_after.script Map '{"key":"SoundOn","type":"int","value":1}' '{"key":"MusicOn","type":"int","value":1}'

for f in loop_win_again loop_random_booster_video loop_random_booster_level loop_switches_map; do
  test -s "$f.png" || { echo "no screenshot $f.png"; exit 1; }
done
say_shots
