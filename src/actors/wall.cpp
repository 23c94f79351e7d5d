// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of the fork: its body on its own cell, and a prong over each side
// cell whose arm is out.
#include "actors/wall.h"

#include "frame/canvas.h"
#include "playfield/grid.h"

void Fork::draw()
{
    constexpr int armtiles[directions] = {forkarmup, forkarmdown, forkarmleft, forkarmright};
    drawtile(x, y, tile_fork);
    for (int d = 0; d < directions; ++d)
        if (arms[d])
            mdrawtile(x + dirx[d], y + diry[d], armtiles[d]);
}
