#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays from the installed files: the layout
# is complete, the game finds its data from its own prefix (not the source tree), the man page
# has every option of --help, and the desktop entry and metainfo pass their validators where
# those are installed.
# usage: install_test.sh BUILD_DIR SCRIPT VERSION
set -eu
build=$1 script=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }

id=game.brickwork.Brickwork
for f in games/brickwork share/games/brickwork/Levels/Level_1.json share/games/brickwork/art/palette.json \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/icons/hicolor/16x16/apps/$id.png share/icons/hicolor/48x48/apps/$id.png \
  share/icons/hicolor/512x512/apps/$id.png share/man/man6/brickwork.6.gz; do
  test -s "$prefix/$f" || { echo "not installed: $f"; exit 1; }
done
game=$prefix/games/brickwork

got=$("$game" --version)
[ "$got" = "brickwork $version" ] || { echo "--version printed '$got'"; exit 1; }

# Every option --help lists is an entry of the man page.
"$game" --help >"$work/help.txt"
zcat "$prefix/share/man/man6/brickwork.6.gz" | sed 's/\\-/-/g' >"$work/man.txt"
for option in $(grep -oE -- '--[a-z][a-z-]*' "$work/help.txt" | sort -u); do
  grep -qF -- "$option" "$work/man.txt" || { echo "the man page lacks $option"; exit 1; }
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
else
  echo "desktop-file-validate not installed: the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
else
  echo "appstreamcli not installed: the metainfo is not validated"
fi

# Played from the installed files: the data comes from the prefix.
mkdir "$work/save"
out=$(env -u BRICKWORK_DATA "$game" --headless --offline --save-dir "$work/save" --script "$script" 2>&1) ||
  { echo "$out"; exit 1; }
grep -qF "Game data from $prefix/share/games/brickwork" <<<"$out" || { echo "data not from the prefix:"; echo "$out" | head; exit 1; }
grep -qF '"CurrentGameState":"Won"' <<<"$out" || { echo "the level was not won:"; echo "$out" | tail; exit 1; }
echo "ok: installed under $prefix and played from there"
