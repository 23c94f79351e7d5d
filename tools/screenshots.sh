#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the README's screenshots in docs/ from a recorded game that passes
# 300 kills and is lost: every screen drawn headless, as the game draws it,
# and 15 s of its play past 100 kills as an animated GIF at the canvas's 2x,
# 10 frames a second at the game's pace, put together by ImageMagick; and
# the screens the README leaves out, at the canvas's size, in
# tests/data/screens/ for the unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
cmake --build "$build" --target brakmoor-screenshots
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$build/tools/brakmoor-screenshots" tests/golden/lost300.json 1400 "$out" 1050 450
for screen in intro title story game gameover; do
  convert "$out/$screen.bmp" -strip "docs/screen-$screen.png"
done
mkdir -p tests/data/screens
for picture in "$out"/canvas-*.bmp; do
  name=$(basename "$picture" .bmp)
  convert "$picture" -strip "tests/data/screens/${name#canvas-}.png"
done
convert -delay 10 -loop 0 "$out"/anim-*.bmp -layers Optimize -strip docs/play.gif
