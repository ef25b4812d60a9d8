#!/usr/bin/env bash
# A level-scene scenario in a fresh save folder: an optional setup run, then the script; checks
# its output for TEXT and that every screenshot it names was written.
# usage: hud_scenario.sh BRICKWORK SCRIPT TEXT [SETUP_SCRIPT]
set -eu
game=$1 script=$2 text=$3 setup=${4:-}
here=$(dirname "$0")
export BW_SAVE_DIR=$(mktemp -d)
trap 'rm -rf "$BW_SAVE_DIR"' EXIT
cd "$BW_SAVE_DIR"
if [ -n "$setup" ]; then bash "$here/expect_run.sh" "$game" "$setup" 0 "" --scene Game; fi
bash "$here/expect_run.sh" "$game" "$script" 0 "$text" --scene Game
for shot in $(awk '$1 == "screenshot" { print $2 }' "$script"); do
  test -s "$shot" || { echo "no screenshot $shot"; exit 1; }
done
