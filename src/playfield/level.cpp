// SPDX-License-Identifier: GPL-3.0-or-later
// Level set-up: clears the grid, the lists and the score, places the player
// near the middle, scatters rocks and trees away from it and up to 15
// peasants.  Every random draw is taken in a fixed order, so one seed gives
// one level.
#include "playfield/level.h"

#include "actors/entity.h"
#include "playfield/grid.h"
#include "playfield/lists.h"

#include <cstdlib>
#include <memory>

namespace {

// The player's start cell: x 5..16, y 5..11.
constexpr int playerxrange = 12, playerxmin = 5;
constexpr int playeryrange = 7, playerymin = 5;
// Rocks and trees stop once the count of tries reaches a bound drawn afresh
// before each try: 4..43.
constexpr int boundrange = 40, boundmin = 4;
constexpr int clearance = 2;  // rocks and trees keep further than this from the player's row and column
constexpr int peasanttries = 15;

}  // namespace

void clear_level()
{
    flagdelete.clear();
    flagdelete2.clear();
    for (int x = 0; x < xtiles; ++x) {
        for (int y = 0; y < ytiles; ++y) {
            tiles[x][y] = tile_grass;
            obstacles[x][y] = false;
        }
    }
    player.reset();
    enemies.clear();
    walls.clear();
    kills = 0;
    empire = 1;
    maxempire = 1;
}

void place_initial_objects()
{
    clear_level();
    player = std::make_unique<Player>();
    const int px = std::rand() % playerxrange + playerxmin;
    const int py = std::rand() % playeryrange + playerymin;
    player->x = px;
    player->y = py;
    player->dir = std::rand() % directions;
    obstacles[px][py] = true;
    tiles[px][py] = tile_blood;

    for (int tries = 0;; ++tries) {
        if (tries >= std::rand() % boundrange + boundmin)
            break;
        const int x = std::rand() % placexrange + placexmin;
        const int y = std::rand() % placeyrange + placeymin;
        if (std::abs(x - px) > clearance && std::abs(y - py) > clearance) {
            tiles[x][y] = std::rand() % 2 != 0 ? tile_rock : tile_tree;
            obstacles[x][y] = true;
        }
    }

    for (int i = 0; i < peasanttries; ++i) {
        const int x = std::rand() % placexrange + placexmin;
        const int y = std::rand() % placeyrange + placeymin;
        if (!noenemyat(x, y) || x == px || y == py)
            continue;
        auto peasant = std::make_unique<Peasant>();
        peasant->x = x;
        peasant->y = y;
        obstacles[x][y] = true;
        enemies.push_back(std::move(peasant));
    }
}
