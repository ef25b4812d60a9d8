#!/usr/bin/env bash
# The desktop mouse on level 1 from a fresh save: the paddle went to the hovering mouse's x
# (screen x 820 is world x 1.458 on the phone) and the click launched the ball.
# usage: mouse_scenario.sh BRICKWORK SCRIPT
set -eu
game=$1 script=$2
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
out=$("$game" --headless --save-dir "$save" --scene Game --script "$script" 2>&1) || { echo "$out"; exit 1; }
grep -qE '"tag":"Paddle","x":1\.45[78]' <<<"$out" || { echo "the paddle did not follow the mouse:"; grep -o '{[^{}]*"tag":"Paddle"[^{}]*}' <<<"$out"; exit 1; }
grep -qF '"CurrentGameState":"Playing"' <<<"$out" || { echo "the click did not launch the ball"; exit 1; }
echo "ok: the paddle follows the mouse and a click launches"
