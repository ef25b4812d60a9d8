#!/usr/bin/env bash
# A focus walk on the map from a fresh save: checks the widgets the focus went to, in order,
# that the walk ended in the level, and that its screenshots were written.
# usage: focus_scenario.sh BRICKWORK SCRIPT FOCUSED...
set -eu
game=$1 script=$2
shift 2
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
cd "$save"
out=$("$game" --headless --save-dir "$save" --scene Map --script "$script" 2>&1) || { echo "$out"; exit 1; }
got=$(grep -o '"focused":true,"kind":"[a-z]*","name":"[A-Za-z0-9]*"' <<<"$out" | sed 's/.*"name":"//; s/"$//' | tr '\n' ' ')
[ "$got" = "$* " ] || { echo "focus went to: $got"; echo "expected:      $* "; exit 1; }
grep -qF '"scene":"Game"' <<<"$out" || { echo "the level did not start"; exit 1; }
for shot in $(awk '$1 == "screenshot" { print $2 }' "$script"); do
  test -s "$shot" || { echo "no screenshot $shot"; exit 1; }
done
echo "ok: $got"
