// SPDX-License-Identifier: GPL-3.0-or-later
// The fork: its turn, in which bodies on its prongs become blood and then
// enemies beside it are skewered; and its drawing, its body on its own cell
// and a prong over each side cell whose arm is out.
#include "playfield/wall.h"

#include "frame/canvas.h"
#include "playfield/grid.h"
#include "playfield/lists.h"

void Fork::process()
{
    for (int d = 0; d < directions; ++d) {
        if (!arms[d])
            continue;
        arms[d] = false;
        const int ax = x + dirx[d], ay = y + diry[d];
        newwall(ax, ay);
        // An enclosure ends the turn: later arms keep their bodies, nobody is skewered.
        if (checksurroundedsurrounded(ax, ay))
            return;
    }
    for (int d = 0; d < directions; ++d) {
        const int ax = x + dirx[d], ay = y + diry[d];
        const Entity* enemy = enemyat(ax, ay);
        if (!enemy)
            continue;
        tiles[ax][ay] = enemy->basetile + enemy->dir;
        arms[d] = true;
        delenemyat(ax, ay);
    }
}

void Fork::draw()
{
    constexpr int armtiles[directions] = {forkarmup, forkarmdown, forkarmleft, forkarmright};
    drawtile(x, y, tile_fork);
    for (int d = 0; d < directions; ++d)
        if (arms[d])
            mdrawtile(x + dirx[d], y + diry[d], armtiles[d]);
}
