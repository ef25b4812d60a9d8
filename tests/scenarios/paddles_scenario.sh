#!/usr/bin/env bash
# The paddle store on a phone and on a tablet: opened from the map's gold bar on its paddle tab,
# a set too dear (the store turns to its gold), a set bought and used and the next level played
# with it; a set tried after a video for one level, then the chosen set again; and the no-video
# popup when no advert is ready. Screenshots are left in BW_SHOTS/phone and BW_SHOTS/tablet
# when it is set (otherwise in a temporary folder, removed).
set -eu
game=$1 here=$(cd "$(dirname "$0")" && pwd)
. "$here/temp_folders.sh"
shots_folder shots
run() {  # run SCRIPT TEXT [game args...] on the shared save
  local script=$1 text=$2
  shift 2
  bash "$here/expect_run.sh" "$game" "$here/$script" 0 "$text" "${screen[@]}" "$@"
}
for device in phone tablet; do
  screen=()
  if [ "$device" = tablet ]; then screen=(--screen 1536x2048 --dpi 264); fi
  mkdir -p "$shots/$device"
  cd "$shots/$device"
  temp_folder BW_SAVE_DIR
  export BW_SAVE_DIR
  run paddles_setup.script "" --scene Map
  run paddles_buy.script '"PaddleSet":4' --scene Map
  run paddles_try.script '"PaddleSet":3' --scene Map
  run paddles_after_trial.script '"PaddleSet":4' --scene Game
  run paddles_no_video.script '"name":"NoVideoClose"' --scene Map
  rm -rf "$BW_SAVE_DIR"
  for shot in paddles_tab paddles_not_enough paddles_buying paddles_bought paddles_level paddles_video \
              paddles_trying paddles_level_trial paddles_level_after paddles_no_video; do
    test -s "$shot.png" || { echo "no screenshot $device/$shot.png"; exit 1; }
  done
done
say_shots
