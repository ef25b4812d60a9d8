#!/usr/bin/env bash
# Reads every target's sources as one translation unit (a unity build with no batch limit,
# syntax only, nothing compiled to code): a file-local name that two sources of one target share,
# or a macro one source leaks into the next, fails here whatever batches the sources fall into
# later. About a minute on three cores. Run it after adding a source or a file-local name
# (CODINGSTYLE.md, "Unity builds"). Exits 1 and prints the compiler's errors when a clash is found.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${BRICKWORK_CHECK_JOBS:-3}
build=$(mktemp -d "${TMPDIR:-/tmp}/brickwork-unity-check.XXXXXX")
trap 'rm -rf "$build"' EXIT
# Archives and links are skipped (no objects are made), so every target's sources are read.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRICKWORK_UNITY=ON -DBRICKWORK_UNITY_BATCH=0 \
  -DCMAKE_CXX_FLAGS_DEBUG=-fsyntax-only -DCMAKE_AR=/bin/true -DCMAKE_RANLIB=/bin/true \
  -DCMAKE_CXX_LINK_EXECUTABLE=true >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
mapfile -t units < <(ninja -C "$build" -t targets all | grep -o '^[^:]*/Unity/unity_[0-9]*_cxx\.cxx\.o')
if ninja -C "$build" -j"$jobs" -k 0 "${units[@]}" >"$build/check.log" 2>&1; then
  echo "unity-check: ${#units[@]} targets read whole, no clashes"
else
  grep -E 'error:|note: previous|FAILED' "$build/check.log" | sort -u
  echo "unity-check: clashes found: rename the file-local name, or list the source under" \
    "SKIP_UNITY_BUILD_INCLUSION in its CMakeLists.txt"
  exit 1
fi
