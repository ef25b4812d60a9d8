# Sourced by the scenarios: temporary folders that go when the scenario ends, however it ends.
# temp_folder VAR makes one and puts its path in VAR. shots_folder VAR is the folder for the
# screenshots: BW_SHOTS when set (kept there for a look), otherwise a temporary one.
bw_temp_folders=()
bw_remove_temp_folders() {
  if [ ${#bw_temp_folders[@]} -gt 0 ]; then rm -rf "${bw_temp_folders[@]}"; fi
}
trap bw_remove_temp_folders EXIT
temp_folder() {
  local made
  made=$(mktemp -d) || { echo "no temporary folder"; exit 1; }
  bw_temp_folders+=("$made")
  printf -v "$1" '%s' "$made"
}
shots_folder() {
  if [ -n "${BW_SHOTS:-}" ]; then
    mkdir -p "$BW_SHOTS" || exit 1
    printf -v "$1" '%s' "$BW_SHOTS"
  else
    temp_folder "$1"
  fi
}
# The closing line: where the screenshots stay, when they stay.
say_shots() {
  if [ -n "${BW_SHOTS:-}" ]; then echo "screenshots in $BW_SHOTS"; fi
}
