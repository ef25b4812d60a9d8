#!/usr/bin/env bash
# Two runs on one save folder: the first sets the player up, the second uses the boosters.
set -eu
game=$1 here=$(dirname "$0")
export BW_SAVE_DIR=$(mktemp -d)
trap 'rm -rf "$BW_SAVE_DIR"' EXIT
cd "$BW_SAVE_DIR"
bash "$here/expect_run.sh" "$game" "$here/boosters_setup.script" 0 "" --scene Game
bash "$here/expect_run.sh" "$game" "$here/boosters_use.script" 0 '{"key":"Rocket","type":"int","value":1}' --scene Game
test -s boosters.png
