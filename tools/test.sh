#!/usr/bin/env bash
# Installs what is missing, builds the game, its tools and tests, and runs
# every test; the end-to-end tests start their own X servers and sound sinks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAKMOOR_TESTS=ON >/dev/null
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
