#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: an optimised build,
# then a build with AddressSanitizer and UndefinedBehaviorSanitizer (the game and its tests; the
# data tools and their checks of the committed data run in the first build only), and the
# Debian package in a fresh Debian 12 root where root and debootstrap are there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
# Built once from nothing: the common headers precompiled, the sources compiled in batches (a
# unity build), and line tables only for debug information (enough for a backtrace or a
# sanitizer's report, a fraction of the time and disk).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRICKWORK_PCH=ON -DBRICKWORK_UNITY=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The Debian package in a fresh Debian 12 root (about two minutes, mostly waiting on the mirror;
# needs root and debootstrap), beside the sanitizer build; its log follows that build.
package_pid="" package_log=""
finish_package() {  # the package test's log and result (it stops by itself, every step bounded)
  local code=0
  [ -n "$package_pid" ] || return 0
  wait "$package_pid" || code=$?
  package_pid=""
  cat "$package_log"
  rm -f "$package_log"
  return "$code"
}
trap 'finish_package || true' EXIT
if [ "$(id -u)" -eq 0 ] && command -v debootstrap >/dev/null; then
  package_log=$(mktemp)
  BRICKWORK_PACKAGE_TEST=1 ctest --test-dir build --output-on-failure -L package >"$package_log" 2>&1 &
  package_pid=$!
else
  echo "test: the Debian package test needs root and debootstrap; skipped"
fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRICKWORK_SANITIZE=ON -DBRICKWORK_BENCH=OFF \
  -DBRICKWORK_TOOLS=OFF -DBRICKWORK_PCH=ON -DBRICKWORK_UNITY=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake --build build-asan -j"$jobs"
finish_package
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
