#!/usr/bin/env bash
# A special offer on screen with one command: serves data/remote/ on a port of this machine with
# Python's standard HTTP server, next to a remote configuration whose offers point at it, and
# starts the game fetching that configuration. The map opens with the first offer (after the
# day's gift, which it shows first).
#
#   scripts/live-ops-demo.sh                      # a new save that has reached level 8, session 3
#   scripts/live-ops-demo.sh --save-dir DIR       # your own save (offers from the 3rd session on)
#   scripts/live-ops-demo.sh -- --storefront GB   # anything after -- goes to the game
#
# BRICKWORK=path/to/brickwork uses that program instead of building build/brickwork.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
save=""
while [ $# -gt 0 ]; do
  case "$1" in
    --save-dir) save=$2; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "live-ops-demo: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

game=${BRICKWORK:-}
if [ -z "$game" ]; then
  bash "$root/scripts/setup.sh"
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build" -j"$(nproc)" --target brickwork
  game=$root/build/brickwork
fi

work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 130" INT TERM

# The pictures as a host would serve them, on a port the system picks.
cp -r "$root/data/remote/offers" "$work/offers"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work" >"$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$work/server.log" | head -n1)
  [ -n "$port" ] && break
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "live-ops-demo: the HTTP server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
# The example configuration with the offers' addresses moved onto this server.
sed "s|https://brickwork.game/offers/|http://127.0.0.1:$port/offers/|g" \
  "$root/data/remote/example-config.json" >"$work/config.json"
echo "live-ops-demo: serving $work on http://127.0.0.1:$port/ (config.json, offers/)"

if [ -z "$save" ]; then
  # A player on level 8 who has played twice: this start is the third session, when offers begin.
  save=$work/save
  mkdir -p "$save"
  {
    echo "kv set newPlayer int 1"
    echo "kv set LastLevel int 8"
    echo "kv set CurrentLevel int 8"
    for level in 1 2 3 4 5 6 7; do echo "kv set $level int 4"; done
    echo "kv set 8 int 1"
    echo "wait 0.2"
    echo "quit"
  } >"$work/seed.script"
  for _ in 1 2; do
    "$game" --headless --offline --scene Map --save-dir "$save" --script "$work/seed.script" 2>/dev/null
  done
fi

"$game" --save-dir "$save" --remote-config "http://127.0.0.1:$port/config.json" "$@"
