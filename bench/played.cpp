// SPDX-License-Identifier: GPL-3.0-or-later
// Walker games through the headless game runner.
#include "played.h"

#include "walker.h"

#include "frame/flags.h"
#include "headless/session.h"
#include "playfield/lists.h"
#include "playfield/smell.h"
#include "screens/game.h"

GameResult play_bot_game(unsigned int seed, int maxsteps, const std::function<void()>& beforeturn)
{
    // Walker and game both start from the seed, but the smell fields are inherited, so a game's
    // course can also depend on the games before it.
    reset_walker(seed);
    start_game(seed, 0, Smell::inherited);
    GameResult r;
    while (r.steps < maxsteps && !dead) {
        const Keys k = walker_keys();
        // Looks one tick ahead of the step: with turnticks at 30, a clock of 30 gives 31 and calls
        // back, 29 does not.
        if (beforeturn && other_count + 1 > turnticks)
            beforeturn();
        if (step_game(k))
            ++r.turns;
        ++r.steps;
    }
    r.kills = kills;
    r.lost = dead;
    return r;
}

GameSnapshot played_state(int games, int maxsteps)
{
    // As in a fresh process: the smell fields carry over from game to game.
    clear_smell();
    GameSnapshot best;
    std::size_t bestsize = 0;
    for (int g = 0; g < games; ++g) {
        play_bot_game(static_cast<unsigned int>(g + 1), maxsteps, [&] {
            const std::size_t size = enemies.size() + walls.size();
            if (size > bestsize) {
                bestsize = size;
                best = take_snapshot();
            }
        });
    }
    return best;
}
