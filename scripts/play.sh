#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game,
# for example: scripts/play.sh --save-dir /tmp/brickwork-save
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target brickwork
exec build/brickwork "$@"
