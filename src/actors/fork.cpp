// The fork's turn (bodies on its prongs become blood, then enemies beside it
// are skewered) and the planting of a fork under the player.
#include "actors/wall.h"

#include "playfield/grid.h"
#include "playfield/lists.h"
#include "screens/game.h"

#include <memory>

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

void GameLoop::placefork()
{
    const int px = player->x, py = player->y;
    if (internalwall(px, py) || wallindex(px, py) >= 0)
        return;
    auto fork = std::make_unique<Fork>();
    fork->x = px;
    fork->y = py;
    walls.push_back(std::move(fork));
}
