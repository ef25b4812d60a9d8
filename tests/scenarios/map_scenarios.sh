#!/usr/bin/env bash
# The map screen on a fresh save and with progress, and the way from the map into level 3.
# Screenshots are left in the working folder (BW_SHOTS, default a temporary one).
set -eu
game=$1 here=$(dirname "$0")
shots=${BW_SHOTS:-$(mktemp -d)}
cd "$shots"
bash "$here/expect_run.sh" "$game" "$here/map_fresh.script" 0 '{"key":"TargetLevel1","type":"int","value":30}' --scene Map
bash "$here/expect_run.sh" "$game" "$here/map_progress.script" 0 '"name":"LevelButton14"' --scene Map
bash "$here/expect_run.sh" "$game" "$here/map_select_play.script" 0 '{"key":"CurrentLevel","type":"int","value":3}' --scene Map
bash "$here/expect_run.sh" "$game" "$here/map_select_play.script" 0 '{"key":"Fireball","type":"int","value":1}' --scene Map
for f in map_fresh map_settings map_progress map_select3 map_level3; do test -s "$f.png"; done
echo "screenshots in $shots"
