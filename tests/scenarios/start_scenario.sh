#!/usr/bin/env bash
# Two starts on one save folder without internet: the first shows the logo and the loading
# bar (screenshots) and gives the gifts (300 gold), the second gives none (600 would mean twice).
set -eu
game=$1 here=$(dirname "$0")
export BW_SAVE_DIR=$(mktemp -d)
trap 'rm -rf "$BW_SAVE_DIR"' EXIT
cd "$BW_SAVE_DIR"
bash "$here/expect_run.sh" "$game" "$here/start_first_run.script" 0 '{"key":"Gold","type":"int","value":300}' --offline
test -s start_logo.png
test -s start_loading_half.png
bash "$here/expect_run.sh" "$game" "$here/start_second_run.script" 0 '{"key":"Gold","type":"int","value":300}' --offline
