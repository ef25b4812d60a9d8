#!/usr/bin/env bash
# The tasks from a new player's first start (tasks_fresh.script): unlocked at level 5, a task
# reached during play with its toast, the badge on the map, and a claim paying its gold.
# Screenshots are left in BW_SHOTS when it is set (otherwise in a temporary folder, removed).
set -u
game=$1 here=$(cd "$(dirname "$0")" && pwd)
. "$here/temp_folders.sh"
shots_folder shots
cd "$shots" || exit 1
temp_folder save
out=$("$game" --headless --offline --save-dir "$save" --script "$here/tasks_fresh.script" 2>&1)
code=$?
if [ "$code" -ne 0 ]; then echo "exit $code"; echo "$out"; exit 1; fi
expect() { grep -qF -- "$1" <<<"$out" || { echo "expected output to contain: $1"; echo "$out"; exit 1; }; }
expect_re() { grep -qE -- "$1" <<<"$out" || { echo "expected output to match: $1"; echo "$out"; exit 1; }; }
# Unlocked with level 5 reached; the level task already counts it.
expect '{"slot":5,"type":"ReachLevel","progress":5,"target":10,"claimable":false}'
# The toast of the task reached at the launch, in the top tenth of the screen, far from the paddle.
expect_re '"name":"Toast","rect":\[[0-9]+,[0-9]{1,3},[0-9]+,[0-9]+\],"text":"Use a Fire Ball booster"'
expect_re '"name":"WinTasksReadyText","rect":\[[0-9,]+\],"text":"A task is ready to claim!"'
expect_re '"name":"MapTasksBadgeText","rect":\[[0-9,]+\],"text":"1"'
expect '{"slot":3,"type":"UseFireball","progress":1,"target":1,"claimable":true}'
# Gold before and after the claim: 6 x 5 = 30.
gold=$(grep -oF -e '{"key":"Gold","type":"int","value":300}' -e '{"key":"Gold","type":"int","value":330}' <<<"$out" | tr '\n' ' ')
if [ "$gold" != '{"key":"Gold","type":"int","value":300} {"key":"Gold","type":"int","value":330} ' ]; then
  echo "expected the gold to go from 300 to 330, got: $gold"; echo "$out"; exit 1
fi
expect '{"slot":3,"type":"UseExtraPaddle","progress":0,"target":2,"claimable":false}'
for f in tasks_win_locked tasks_unlocked tasks_toast tasks_win_ready tasks_badge tasks_popup tasks_claim tasks_after_claim; do
  test -s "$f.png" || { echo "no screenshot $f.png"; exit 1; }
done
say_shots
