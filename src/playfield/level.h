// SPDX-License-Identifier: GPL-3.0-or-later
// Level set-up: a fresh grid, the player near the middle, rocks and trees
// away from it, and up to 15 peasants.
#pragma once

// Where rocks, trees and peasants are laid out, and where enemies arrive
// during a game: x 2..19, y 2..14, drawn as rand() % range + min.
constexpr int placexrange = 18, placexmin = 2;
constexpr int placeyrange = 13, placeymin = 2;

// An empty level: all grass, no obstacles, no flags, no player, enemies or
// wall pieces, and the score counters as a game starts them.
void clear_level();
// Lays out a new level on a cleared one from the seeded random generator;
// leaves `walls` empty.
void place_initial_objects();
