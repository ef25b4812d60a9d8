#!/usr/bin/env bash
# The store on a phone and on a tablet: opened from the map's gold bar, a gold pack and a bundle
# bought, a payment left pending and settled after a restart (delivered with its banner), and the
# continue offer sending a player short of gold to the store and then paying with the new gold.
# Screenshots are left in BW_SHOTS/phone and BW_SHOTS/tablet when it is set (otherwise in a
# temporary folder, removed).
set -eu
game=$1 here=$(cd "$(dirname "$0")" && pwd)
. "$here/temp_folders.sh"
shots_folder shots
run() {  # run SCRIPT TEXT [game args...] on the shared save
  local script=$1 text=$2
  shift 2
  bash "$here/expect_run.sh" "$game" "$here/$script" 0 "$text" --storefront US "${screen[@]}" "$@"
}
for device in phone tablet; do
  screen=()
  if [ "$device" = tablet ]; then screen=(--screen 1536x2048 --dpi 264); fi
  mkdir -p "$shots/$device"
  cd "$shots/$device"
  temp_folder BW_SAVE_DIR
  export BW_SAVE_DIR
  run store_setup.script "" --scene Map
  run store_gold_bar.script '{"key":"Gold","type":"int","value":550}' --scene Map
  run store_bundle.script '{"key":"bundle1","type":"int","value":1}' --scene Map
  rm -rf "$BW_SAVE_DIR"

  temp_folder BW_SAVE_DIR
  export BW_SAVE_DIR
  run store_setup.script "" --scene Map
  run store_pending_first.script '"productId":"item3","delivered":false' --scene Map
  run store_pending_second.script '{"key":"Gold","type":"int","value":1150}' --scene Map
  rm -rf "$BW_SAVE_DIR"

  temp_folder BW_SAVE_DIR
  export BW_SAVE_DIR
  run store_setup.script "" --scene Map
  run store_continue.script '{"key":"Gold","type":"int","value":130}' --scene Game
  rm -rf "$BW_SAVE_DIR"
  for shot in store_gold store_paddles store_payment_sheet store_item_bought store_bundle_bought \
              store_bundle_sold_out store_pay_later store_pending_delivered store_level_gold_bar store_from_continue store_continue_again; do
    test -s "$shot.png" || { echo "no screenshot $device/$shot.png"; exit 1; }
  done
done
say_shots
