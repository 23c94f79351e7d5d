// SPDX-License-Identifier: GPL-3.0-or-later
// Whole game states for the benchmarks: a copy of everything a game turn
// reads or writes, restored in one call, and the crowded board the logic
// and drawing benchmarks start from.
#pragma once

#include "playfield/grid.h"

#include <vector>

struct GameSnapshot {
    struct Actor {
        bool swordsman;
        int x, y, dir;
    };
    struct Piece {
        int x, y;
        bool arms[directions];
    };
    int tiles[xtiles][ytiles];
    bool obstacles[xtiles][ytiles];
    float scent[xtiles][ytiles];
    float perfume[xtiles][ytiles];
    Actor player;
    std::vector<Actor> enemies;
    std::vector<Piece> walls;
    unsigned int kills, empire, maxempire;
    int other_count;
};

// Copies the running game into a snapshot, and back.  Restoring rebuilds the
// lists' objects, so it allocates; benchmarks keep it out of their timing.
GameSnapshot take_snapshot();
void restore_snapshot(const GameSnapshot& s);

// The crowded board at the counts a long game is judged by: 100 enemies, 200
// forks, 100 of them with a body on a prong.  Those counts do not fit the
// 20x15 inner area, so the whole 22x17 grid is used, there is no grass, and
// most bodies hang on two prongs.  The smell fields are swept to settle.
GameSnapshot crowded_state();
