// SPDX-License-Identifier: GPL-3.0-or-later
// The fork's turn: bodies on its prongs become blood, then enemies beside it
// are skewered.
#include "actors/wall.h"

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
