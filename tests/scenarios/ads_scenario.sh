#!/usr/bin/env bash
# The house adverts end to end: one run that fills (banner, interstitial, two videos), one
# without fill (the video request is answered "not watched" at once).
set -eu
game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
shots=${BW_ADS_SHOTS:-$work}  # set to keep the screenshots

out=$("$game" --headless --save-dir "$work/save" --scene Game --ads fill --script "$here/ads_tour.script" 2>/dev/null)
expect() {
  if ! grep -qF -- "$1" <<<"$out"; then echo "expected in the output: $1"; echo "$out"; exit 1; fi
}
expect '{"ads":{"banner":true,"showing":"","placement":"","interstitialReady":true,"videoReady":true'
expect '"showing":"interstitial","placement":"","interstitialReady":false,"videoReady":true,"fill":true,"videoEnd":"complete","appPaused":true,"Result":false,"IsWatchingAd":true'
expect '"showing":"","placement":"","interstitialReady":false,"videoReady":true,"fill":true,"videoEnd":"complete","appPaused":false,"Result":false,"IsWatchingAd":false,"IsWatchingRv":false,"ForceFirstAd":true,"CountAdsShown":1'
expect '{"videoCallback":{"placement":"second_chance","watched":true}}'
expect '"appPaused":false,"Result":true,"IsWatchingAd":false,"IsWatchingRv":false,"ForceFirstAd":true,"CountAdsShown":2'
expect '{"ads":{"banner":false,"showing":""'
expect '"videoEnd":"close-early","appPaused":false,"Result":true,"IsWatchingAd":false,"IsWatchingRv":false,"ForceFirstAd":true,"CountAdsShown":3'
# Result is still true from the paid video, so the early close of the second is not reported.
if grep -qF '"placement":"free_gold","watched"' <<<"$out"; then echo "an unpaid close was reported"; exit 1; fi
for png in ads_banner ads_interstitial_countdown ads_interstitial_close ads_video_countdown ads_video_close; do
  test -s "$png.png" || { echo "missing $png.png"; exit 1; }
  [ "$shots" = "$work" ] || cp "$png.png" "$shots/"
done

printf 'ads video free_gold\nwait 0.1\ndump ads\n' >nofill.script
out=$("$game" --headless --save-dir "$work/save2" --scene Game --script nofill.script 2>/dev/null)
expect '{"videoCallback":{"placement":"free_gold","watched":false}}'
expect '"videoReady":false,"fill":false'
echo "ok"
