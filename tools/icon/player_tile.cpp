// SPDX-License-Identifier: GPL-3.0-or-later
// brakmoor-player-tile: prints the code of the ruler's up-facing tile, the
// one the icons are cut from, as the game's grid defines it, for the build.
#include "playfield/grid.h"

#include <cstdio>

int main() { return std::printf("%d\n", tile_player) > 0 && std::fflush(stdout) == 0 ? 0 : 1; }
