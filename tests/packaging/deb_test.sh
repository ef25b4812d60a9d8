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
#
# Every step has a time limit. The mirror gets BRICKWORK_DEBIAN_NET_SECONDS (default 420) for
# everything fetched from it (the new root, apt's lists, the package's dependencies); a mirror
# that cannot be reached, fails or is too slow skips the test with a line saying so. What the
# package itself gets wrong (dependencies apt cannot satisfy, an install or a game that fails)
# fails it.
# usage: deb_test.sh BUILD_DIR SCRIPT VERSION
set -eu
build=$1 script=$2 version=$3
skip() { echo "skipped: $*"; exit 77; }
[ "${BRICKWORK_PACKAGE_TEST:-}" = 1 ] || skip "set BRICKWORK_PACKAGE_TEST=1 to build the package and install it in a fresh Debian 12 root"
[ "$(id -u)" -eq 0 ] || skip "installing into a fresh Debian root needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (apt-get install debootstrap)"
command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is not installed (apt-get install dpkg-dev)"
mirror=${BRICKWORK_DEBIAN_MIRROR:-http://deb.debian.org/debian}
net_seconds=${BRICKWORK_DEBIAN_NET_SECONDS:-420}
deadline=$((SECONDS + net_seconds))

work=$(mktemp -d)
root=$work/root
# The mount points in the new root, deepest first: ours, or debootstrap's when it was stopped.
mounts_in_root() { awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r; }
cleanup() {
  local m
  for m in $(mounts_in_root); do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
  if [ -n "$(mounts_in_root)" ]; then
    echo "left $work in place: something is still mounted in it"
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

# local SECONDS COMMAND...: a step on this machine, stopped (with what it started) after SECONDS.
local_step() {
  local limit=$1
  shift
  local code=0
  timeout -k 10 "$limit" "$@" || code=$?
  if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then echo "stopped after $limit s: $*"; fi
  return "$code"
}
# net COMMAND...: a step that fetches from the mirror, within what is left of its time.
# Returns 124 when that time ran out.
net() {
  local left=$((deadline - SECONDS))
  [ "$left" -gt 0 ] || return 124
  local code=0
  timeout -k 10 "$left" "$@" || code=$?
  if [ "$code" -eq 137 ]; then code=124; fi
  return "$code"
}
# why CODE WHAT: the reason a step that fetched from the mirror failed.
why() {
  if [ "$1" -eq 124 ]; then
    echo "$2: $mirror did not finish within the $net_seconds s it has (BRICKWORK_DEBIAN_NET_SECONDS)"
  else
    echo "$2 from $mirror failed"
  fi
}

echo "== the package"
(cd "$work" && local_step 300 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pkg/brickwork_"$version"_*.deb)
dpkg-deb --field "$deb" Package Version Section Depends Recommends
depends=$(dpkg-deb --field "$deb" Depends)
# SQLite, libsodium and ICU are inside the executable where their static archives were found
# at build time (BRICKWORK_STATIC_SYSTEM_LIBS); else the library scan names them.
shared_libs=()
readelf -d "$build/brickwork" | grep -q 'libsqlite3\.so' && shared_libs+=(libsqlite3-0)
readelf -d "$build/brickwork" | grep -q 'libsodium\.so' && shared_libs+=(libsodium23)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libcurl4 libbox2d2 "${shared_libs[@]}" \
  fonts-quicksand; do
  grep -q "$lib" <<<"$depends" || { echo "the package does not depend on $lib"; exit 1; }
done

echo "== a fresh Debian 12 root from $mirror"
code=0
net debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || code=$?
if [ "$code" -ne 0 ]; then
  tail -5 "$work/debootstrap.log"
  skip "$(why "$code" "debootstrap of a bookworm root")"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc" || skip "/proc cannot be mounted in the new root (the game finds its data through it)"
in_root=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root LANG=C.UTF-8
  DEBIAN_FRONTEND=noninteractive)
apt=(apt-get -o Acquire::http::Timeout=30 -o Acquire::Retries=2)
code=0
net "${in_root[@]}" "${apt[@]}" update >"$work/apt.log" 2>&1 || code=$?
if [ "$code" -ne 0 ]; then
  tail -5 "$work/apt.log"
  skip "$(why "$code" "apt's package lists")"
fi

echo "== installed with apt"
cp "$deb" "$root/tmp/brickwork.deb"
install=("${apt[@]}" install -y --no-install-recommends)
# Whether apt can satisfy the package's dependencies is the package's business: no mirror asked.
local_step 60 "${in_root[@]}" "${install[@]}" --simulate /tmp/brickwork.deb >"$work/install.log" 2>&1 ||
  { tail -20 "$work/install.log"; exit 1; }
code=0
net "${in_root[@]}" "${install[@]}" --download-only /tmp/brickwork.deb >"$work/download.log" 2>&1 || code=$?
if [ "$code" -ne 0 ]; then
  tail -5 "$work/download.log"
  skip "$(why "$code" "the package's dependencies")"
fi
# Everything it needs is in apt's cache now: the install itself fetches nothing.
local_step 300 "${in_root[@]}" "${install[@]}" /tmp/brickwork.deb >"$work/install.log" 2>&1 ||
  { tail -20 "$work/install.log"; exit 1; }

got=$(local_step 30 "${in_root[@]}" brickwork --version)
[ "$got" = "brickwork $version" ] || { echo "--version printed '$got'"; exit 1; }
echo "$got"

echo "== a level from the installed files"
cp "$script" "$root/tmp/game.script"
mkdir -p "$root/tmp/save"
out=$(local_step 120 "${in_root[@]}" brickwork --headless --offline --save-dir /tmp/save --script /tmp/game.script 2>&1) ||
  { echo "$out"; exit 1; }
grep -qF "Game data from /usr/share/games/brickwork" <<<"$out" || { echo "$out" | head; exit 1; }
grep -F '"CurrentGameState":"Won"' <<<"$out" || { echo "$out" | tail; exit 1; }
echo "ok: the package installs into a fresh Debian 12 root and its game wins a level there"
