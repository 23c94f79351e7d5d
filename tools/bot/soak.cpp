// SPDX-License-Identifier: GPL-3.0-or-later
// The soak's invariant checks over the game's globals, and the resident
// memory it reports from game to game.
#include "soak.h"

#include "frame/flags.h"
#include "playfield/grid.h"
#include "playfield/lists.h"

#include <fstream>
#include <unistd.h>

namespace {

std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

// Returns at the first failure, so the order matters: each pointer is tested for null before its
// coordinates are read, and a single call reports one fault even when several exist.
std::string broken_invariant(unsigned int lastkills)
{
    if (!player)
        return "no player";
    if (!ininnerarea(player->x, player->y))
        return "the player stands outside the inner area at " + at(player->x, player->y);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        if (!enemies[i])
            return "enemies[" + std::to_string(i) + "] is null";
        if (!ininnerarea(enemies[i]->x, enemies[i]->y))
            return "enemies[" + std::to_string(i) + "] stands outside the inner area at " +
                   at(enemies[i]->x, enemies[i]->y);
    }
    // Marks the cells taken by earlier entries of the list, so a duplicate is found in one pass
    // and reported at the later piece.
    bool wallhere[xtiles][ytiles] = {};
    for (std::size_t i = 0; i < walls.size(); ++i) {
        if (!walls[i])
            return "walls[" + std::to_string(i) + "] is null";
        const int x = walls[i]->x, y = walls[i]->y;
        // Has to come before the lookup below, since x and y index wallhere directly.
        if (!ingrid(x, y))
            return "walls[" + std::to_string(i) + "] stands outside the grid at " + at(x, y);
        if (wallhere[x][y])
            return "two wall pieces share the cell " + at(x, y);
        wallhere[x][y] = true;
    }
    // play() calls this after each step_game(), so whatever a step puts in either list must be
    // gone by the time it returns.
    if (!flagdelete.empty())
        return "flagdelete holds " + std::to_string(flagdelete.size()) + " cells between turns";
    if (!flagdelete2.empty())
        return "flagdelete2 holds " + std::to_string(flagdelete2.size()) + " cells between turns";
    if (maxempire < empire)
        return "maxempire " + std::to_string(maxempire) + " is below empire " + std::to_string(empire);
    // Equal counts pass, as most steps may kill nothing; at a game's start run() passes 0, which
    // an unsigned count cannot fall below.
    if (kills < lastkills)
        return "kills fell from " + std::to_string(lastkills) + " to " + std::to_string(kills);
    return "";
}

long resident_kib()
{
    // The first two fields of statm are total and resident size, counted in pages. If the file
    // cannot be read, resident stays 0 and so does the result.
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    // Dividing first gives whole KiB per page: with 4096-byte pages, 250 resident pages make 250 *
    // 4 = 1000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
