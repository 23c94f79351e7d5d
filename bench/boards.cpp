// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' boards, made on first use with headless Allegro up.
#include "boards.h"

#include "played.h"
#include "screens/game.h"

#include "headless/setup.h"

namespace {

constexpr int playedgames = 50;        // walker games searched for the busiest board
constexpr int playedsteps = turnperiod * 600;  // at most 600 turns each

}  // namespace

const GameSnapshot& crowded_board()
{
    static const GameSnapshot s = [] {
        headless_allegro(SOURCE_DIR "/bmp/tilemap.bmp");
        return crowded_state();
    }();
    return s;
}

const GameSnapshot& played_board()
{
    static const GameSnapshot s = [] {
        headless_allegro(SOURCE_DIR "/bmp/tilemap.bmp");
        return played_state(playedgames, playedsteps);
    }();
    return s;
}

const GameSnapshot& bench_board(long which) { return which == 0 ? crowded_board() : played_board(); }
