// SPDX-License-Identifier: GPL-3.0-or-later
// The lists that own the enemies and wall pieces, the player, the score
// counters, and lookup and removal by cell.
#include "playfield/lists.h"

#include "playfield/grid.h"

#include <utility>

std::unique_ptr<Player> player;
std::vector<std::unique_ptr<Entity>> enemies;
std::vector<std::unique_ptr<BloodWall>> walls;
unsigned int kills = 0;
unsigned int empire = 0;
unsigned int maxempire = 0;

namespace {

// Moves the last entry into slot i, then drops (and so destroys) the removed one.
template <typename T>
void remove_at(std::vector<std::unique_ptr<T>>& list, std::size_t i)
{
    std::swap(list[i], list.back());
    list.pop_back();
}

int enemyindex(int x, int y)
{
    for (std::size_t i = 0; i < enemies.size(); ++i)
        if (enemies[i]->x == x && enemies[i]->y == y)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

Entity* enemyat(int x, int y)
{
    // No enemy ever stands outside the grid; saying so keeps callers from writing there.
    if (!ingrid(x, y))
        return nullptr;
    const int i = enemyindex(x, y);
    return i < 0 ? nullptr : enemies[i].get();
}

bool noenemyat(int x, int y) { return enemyindex(x, y) < 0 && !canplayermove(x, y); }

void delenemyat(int x, int y)
{
    const int i = enemyindex(x, y);
    if (i < 0)
        return;
    remove_at(enemies, static_cast<std::size_t>(i));
    ++kills;
    ++empire;
    if (empire > maxempire)
        maxempire = empire;
}

int wallindex(int x, int y)
{
    for (std::size_t i = 0; i < walls.size(); ++i)
        if (walls[i]->x == x && walls[i]->y == y)
            return static_cast<int>(i);
    return -1;
}

void delwallat(int x, int y)
{
    const int i = wallindex(x, y);
    if (i < 0)
        return;
    if (const Fork* fork = dynamic_cast<const Fork*>(walls[i].get())) {
        // The bodies still on the prongs would have become blood; they become grass instead.
        for (int d = 0; d < directions; ++d) {
            const int ax = x + dirx[d], ay = y + diry[d];
            if (fork->arms[d] && ingrid(ax, ay))
                tiles[ax][ay] = tile_grass;
        }
    }
    remove_at(walls, static_cast<std::size_t>(i));
}
