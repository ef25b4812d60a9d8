#!/usr/bin/env bash
# A special offer on a phone and on a tablet: data/remote/ served on a port of this machine with
# Python's HTTP server (stopped when the scenario ends, at the latest after ten minutes), the
# example configuration pointing its offers there; a player in their third session and on
# level 10 sees the first offer open by itself on the map (after the day's gift), buys it with
# the store approving, gets its rewards, and its button goes. With BW_SHOTS set, the screenshots
# are left in BW_SHOTS/phone and BW_SHOTS/tablet.
set -eu
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") here=$(cd "$(dirname "$0")" && pwd)
data=$here/../../data
. "$here/temp_folders.sh"
temp_folder work
shots_folder shots
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  bw_remove_temp_folders
}
trap cleanup EXIT
cp -r "$data/remote/offers" "$work/offers"
timeout 600 python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work" >"$work/server.log" 2>&1 &
server=$!
port=""
for _ in $(seq 1200); do  # a minute at most: a busy machine may be slow to start Python
  port=$(sed -n 's/.*port \([0-9][0-9]*\).*/\1/p' "$work/server.log" | head -n1)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the HTTP server did not start"; cat "$work/server.log"; exit 1; }
sed "s|https://brickwork.game/offers/|http://127.0.0.1:$port/offers/|g" "$data/remote/example-config.json" \
  >"$work/config.json"

for device in phone tablet; do
  screen=()
  if [ "$device" = tablet ]; then screen=(--screen 1536x2048 --dpi 264); fi
  mkdir -p "$shots/$device"
  cd "$shots/$device"
  export BW_SAVE_DIR=$work/save-$device
  mkdir -p "$BW_SAVE_DIR"
  for _ in 1 2; do
    bash "$here/expect_run.sh" "$game" "$here/offers_seed.script" 0 "" --scene Map --offline "${screen[@]}"
  done
  out=$("$game" --headless --save-dir "$BW_SAVE_DIR" --script "$here/offers_buy.script" \
    --remote-config "http://127.0.0.1:$port/config.json" --storefront US "${screen[@]}" 2>&1) ||
    { echo "$device: the offer's run failed"; echo "$out"; exit 1; }
  # Ready and open before the purchase; bought once, with its rewards, and the button gone after.
  for expected in '{"offers":{"ready":true,"current":1,"available":[1],' \
                  '{"key":"offer1","type":"int","value":1}' '{"key":"Fireball","type":"int","value":3}' \
                  '{"key":"Gold","type":"int","value":1000}'; do
    grep -qF -- "$expected" <<<"$out" || { echo "$device: expected $expected"; echo "$out"; exit 1; }
  done
  if grep -q '"name":"MapOfferIcon"' <<<"$(sed -n '/^{"ui"/,$p' <<<"$out")"; then
    echo "$device: the offer's button is still on the map after the purchase"; echo "$out"; exit 1
  fi
  printf 'wait 0.5\nkv get Gold\nkv get Fireball\nkv get Aim\ndump ui\n' >"$work/check.script"
  out=$("$game" --headless --save-dir "$BW_SAVE_DIR" --scene Map --offline --script "$work/check.script" \
    "${screen[@]}" 2>&1) || { echo "$device: the check run failed"; echo "$out"; exit 1; }
  for expected in '{"key":"Gold","type":"int","value":1000}' '{"key":"Fireball","type":"int","value":3}' \
                  '{"key":"Aim","type":"int","value":3}'; do
    grep -qF -- "$expected" <<<"$out" || { echo "$device: expected $expected"; echo "$out"; exit 1; }
  done
  if grep -q '"name":"MapOfferIcon"' <<<"$out"; then echo "$device: the offer's button is still on the map"; exit 1; fi
  rm -rf "$BW_SAVE_DIR"
  for shot in offer_behind_daily_bonus offer_open offer_bought offer_after offer_closing offer_closed; do
    test -s "$shot.png" || { echo "no screenshot $device/$shot.png"; exit 1; }
  done
done
say_shots
