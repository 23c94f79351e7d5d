#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository
# root, where it finds bmp/ and xm/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAKMOOR_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target brakmoor
exec ./build/brakmoor
