// SPDX-License-Identifier: GPL-3.0-or-later
// The bench walker: prefers a blood neighbour without a fork (stepping there
// plants one), then a fork on the empire's edge; otherwise it waits.
#include "walker.h"

#include "playfield/grid.h"
#include "playfield/lists.h"

#include <random>

namespace {

std::mt19937 rng;
bool pressedlast = false;

constexpr int plantscore = 3;  // stepping there plants a fork
constexpr int edgescore = 1;   // a fork beside ground the enemies walk on

bool edge(int x, int y)
{
    for (int d = 0; d < directions; ++d)
        if (canenemymove(x + dirx[d], y + diry[d]))
            return true;
    return false;
}

int score(int x, int y)
{
    if (!canplayermove(x, y))
        return -1;
    if (wallindex(x, y) < 0 && !internalwall(x, y))
        return plantscore;
    return edge(x, y) ? edgescore : 0;
}

}  // namespace

void reset_walker(std::uint32_t seed)
{
    rng.seed(seed);
    pressedlast = false;
}

Keys walker_keys()
{
    Keys keys;
    // Every press must be fresh: release for one step after each.
    if (pressedlast || !player) {
        pressedlast = false;
        return keys;
    }
    int best = 0, chosen = -1, ties = 0;
    for (int d = 0; d < directions; ++d) {
        const int s = score(player->x + dirx[d], player->y + diry[d]);
        if (s < best || s < 0)
            continue;
        if (s > best) {
            best = s;
            ties = 0;
        }
        // Reservoir choice among equally good directions.
        if (std::uniform_int_distribution<int>(0, ties++)(rng) == 0)
            chosen = d;
    }
    if (chosen < 0 || (best == 0 && rng() % 2 == 0))
        return keys;
    bool* arrows[directions] = {&keys.up, &keys.down, &keys.left, &keys.right};
    *arrows[chosen] = true;
    pressedlast = true;
    return keys;
}
