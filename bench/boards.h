// SPDX-License-Identifier: GPL-3.0-or-later
// The two boards the benchmarks start from, each made once on first use.
#pragma once

#include "state.h"

// The crowded board of crowded_state().
const GameSnapshot& crowded_board();
// The busiest board the bench walker reached before a turn in 50 games.
const GameSnapshot& played_board();
// Board 0 is the crowded one, 1 the played one; for benchmark arguments.
const GameSnapshot& bench_board(long which);
