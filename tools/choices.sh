#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the README's table of options and the manual page's OPTIONS from the
# game's table of choices (src/platform/choices.cpp), which the unit tests
# compare them with: run it after changing a row.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
cmake --build "$build" --target brakmoor-choices
"$build/tools/brakmoor-choices" README.md packaging/brakmoor.6
