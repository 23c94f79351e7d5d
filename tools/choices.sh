#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the tables of options of the README and the player's guide, and the
# manual page's SYNOPSIS and OPTIONS, from the game's table of choices
# (src/platform/choices.cpp), which the unit tests compare them with: run it
# after changing a row.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
cmake --build "$build" --target brakmoor-choices
"$build/tools/brakmoor-choices" README.md docs/playing.md packaging/brakmoor.6
