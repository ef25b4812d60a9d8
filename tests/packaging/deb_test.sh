#!/usr/bin/env bash
# The Debian package in a fresh Debian 12 root: builds it with CPack, makes a minimal bookworm
# root with debootstrap in a temporary folder, installs the package there with apt (so its
# declared dependencies must be enough), then runs `brickwork --version` and a level won
# headless from the installed files.
#
# Needs root, debootstrap and a Debian mirror, and takes a minute or two, so it runs only when
# asked: BRICKWORK_PACKAGE_TEST=1 (scripts/test.sh sets it where debootstrap is installed).
# Where something it needs is missing it says what and is skipped (exit 77).
# BRICKWORK_DEBIAN_MIRROR picks the mirror (default http://deb.debian.org/debian).
# usage: deb_test.sh BUILD_DIR SCRIPT VERSION
set -eu
build=$1 script=$2 version=$3
skip() { echo "skipped: $*"; exit 77; }
[ "${BRICKWORK_PACKAGE_TEST:-}" = 1 ] || skip "set BRICKWORK_PACKAGE_TEST=1 to build the package and install it in a fresh Debian 12 root"
[ "$(id -u)" -eq 0 ] || skip "installing into a fresh Debian root needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (apt-get install debootstrap)"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is not installed (apt-get install dpkg-dev)"
mirror=${BRICKWORK_DEBIAN_MIRROR:-http://deb.debian.org/debian}

work=$(mktemp -d)
root=$work/root
cleanup() {
  if mountpoint -q "$root/proc" 2>/dev/null; then umount "$root/proc" || umount -l "$root/proc" || true; fi
  mountpoint -q "$root/proc" 2>/dev/null || rm -rf --one-file-system "$work"
}
trap cleanup EXIT

echo "== the package"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pkg/brickwork_"$version"_*.deb)
dpkg-deb --field "$deb" Package Version Section Depends Recommends
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libbox2d2 libsqlite3-0 libsodium23 \
  fonts-quicksand; do
  grep -q "$lib" <<<"$depends" || { echo "the package does not depend on $lib"; exit 1; }
done

echo "== a fresh Debian 12 root from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -5 "$work/debootstrap.log"; skip "debootstrap could not make a bookworm root from $mirror"; }
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc" || skip "/proc cannot be mounted in the new root (the game finds its data through it)"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8 "$@"; }
in_root apt-get update >"$work/apt.log" 2>&1 || { tail -5 "$work/apt.log"; skip "apt in the new root cannot reach $mirror"; }

echo "== installed with apt"
cp "$deb" "$root/tmp/brickwork.deb"
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y --no-install-recommends /tmp/brickwork.deb \
  >"$work/install.log" 2>&1 || { tail -20 "$work/install.log"; exit 1; }

got=$(in_root brickwork --version)
[ "$got" = "brickwork $version" ] || { echo "--version printed '$got'"; exit 1; }
echo "$got"

echo "== a level from the installed files"
cp "$script" "$root/tmp/game.script"
mkdir -p "$root/tmp/save"
out=$(in_root brickwork --headless --offline --save-dir /tmp/save --script /tmp/game.script 2>&1) || { echo "$out"; exit 1; }
grep -qF "Game data from /usr/share/games/brickwork" <<<"$out" || { echo "$out" | head; exit 1; }
grep -F '"CurrentGameState":"Won"' <<<"$out" || { echo "$out" | tail; exit 1; }
echo "ok: the package installs into a fresh Debian 12 root and its game wins a level there"
