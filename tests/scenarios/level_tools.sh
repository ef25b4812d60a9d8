#!/usr/bin/env bash
# The level tools' command lines: each bad call is one line on stderr naming the problem, and
# exit code 1; a good call prints its JSON and exits 0.
# usage: level_tools.sh BRICKWORK
set -u
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '{"Rows": 4, "Cols": 10, "Board": [10, 10]}' >"$dir/Level_31.json"
printf '{ nope' >"$dir/broken.json"
fail=0
expect() {  # expect CODE TEXT ARGS...
  local want=$1 text=$2
  shift 2
  local out code
  out=$("$game" "$@" 2>&1 >/dev/null)
  code=$?
  if [ "$code" -ne "$want" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "brickwork $*: expected exit $want and '$text', got exit $code: $out"
    fail=1
  fi
}
expect 1 "$dir/Level_31.json: \"Board\" has 2 cells, fewer than the 40 a 4 x 10 board reads" board --level-file "$dir/Level_31.json"
expect 1 "/dev/zero: not a regular file" board --level-file /dev/zero
expect 1 "--ortho: Value nan not in range" board --level 1 --ortho nan
expect 1 "--max-seconds: Value inf not in range" sim --level 1 --max-seconds inf
expect 1 "$dir/broken.json: invalid JSON at line 1" sim --level-file "$dir/broken.json" --runs 2
expect 1 "none.json: not found" sim --level-file "$dir/none.json"
expect 1 "--screen takes WxH" board --level 3 --screen wide
expect 1 "give --level N or --level-file FILE" sim
expect 1 "Levels/Level_9999.json: not found" board --level 9999
expect 1 "--workers: Value 0 not in range" sim --level 1 --workers 0
# Runs spread over several processes print the same lines, in seed order, as one after another.
one=$("$game" sim --level 1 --runs 4 --seed 3 --workers 1 2>/dev/null) || { echo "sim --workers 1 failed"; fail=1; }
many=$("$game" sim --level 1 --runs 4 --seed 3 --workers 3 2>/dev/null) || { echo "sim --workers 3 failed"; fail=1; }
[ "$one" = "$many" ] && [ "$(grep -c '"level":1,"seed"' <<<"$many")" -eq 4 ] ||
  { echo "sim --workers 3 printed other lines than --workers 1: $many"; fail=1; }
out=$("$game" board --level 1 2>/dev/null) || { echo "board --level 1 failed"; fail=1; }
grep -qF '"LevelNumber":1' <<<"$out" || { echo "board --level 1 printed: $out"; fail=1; }
[ "$fail" -eq 0 ] && echo "ok: the level tools' errors"
exit "$fail"
