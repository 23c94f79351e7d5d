#!/usr/bin/env bash
# Remakes the README's screenshots in docs/ from a recorded game that passes
# 300 kills and is lost: every screen drawn headless, as the game draws it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
cmake --build "$build" --target brakmoor-screenshots
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/tools/brakmoor-screenshots" tests/golden/lost300.json 1400 "$out"
for screen in intro title story game gameover; do
  convert "$out/$screen.bmp" -strip "docs/screen-$screen.png"
done
