#!/usr/bin/env bash
# Runs the game headless on a script and checks its exit code and what it printed.
# usage: expect_run.sh BRICKWORK SCRIPT EXPECTED_CODE TEXT_IN_OUTPUT [extra game args...]
set -u
game=$1 script=$2 expected=$3 text=$4
shift 4
if [ -n "${BW_SAVE_DIR:-}" ]; then
  save=$BW_SAVE_DIR  # a save folder shared with an earlier run
else
  save=$(mktemp -d)
  trap 'rm -rf "$save"' EXIT
fi
out=$("$game" --headless --save-dir "$save" --script "$script" "$@" 2>&1)
code=$?
if [ "$code" -ne "$expected" ]; then
  echo "expected exit $expected, got $code"; echo "$out"; exit 1
fi
if ! grep -qF -- "$text" <<<"$out"; then
  echo "expected output to contain: $text"; echo "$out"; exit 1
fi
echo "ok: exit $code"
