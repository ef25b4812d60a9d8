#!/usr/bin/env bash
# The map screen on a fresh save and with progress, and the way from the map into level 3.
# Screenshots are left in BW_SHOTS when it is set (otherwise in a temporary folder, removed).
set -eu
game=$1 here=$(dirname "$0")
. "$here/temp_folders.sh"
shots_folder shots
cd "$shots"
bash "$here/expect_run.sh" "$game" "$here/map_fresh.script" 0 '{"key":"TargetLevel1","type":"int","value":30}' --scene Map
bash "$here/expect_run.sh" "$game" "$here/map_progress.script" 0 '"name":"LevelButton14"' --scene Map
bash "$here/expect_run.sh" "$game" "$here/map_select_play.script" 0 '{"key":"CurrentLevel","type":"int","value":3}' --scene Map
bash "$here/expect_run.sh" "$game" "$here/map_select_play.script" 0 '{"key":"Fireball","type":"int","value":1}' --scene Map
for f in map_fresh map_settings map_progress map_select3 map_level3; do test -s "$f.png"; done
say_shots
