#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game and starts it from the repository
# root, where it finds bmp/ and xm/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh build
cmake --preset game >/dev/null
cmake --build --preset game -j"$(nproc)" --target brakmoor
exec ./build/brakmoor
