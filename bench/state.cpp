// SPDX-License-Identifier: GPL-3.0-or-later
// Snapshots of the game state and the crowded benchmark board.
#include "state.h"

#include "frame/flags.h"
#include "playfield/lists.h"
#include "playfield/smell.h"

#include <cstring>
#include <memory>

namespace {

constexpr int settlesweeps = 60;  // sweeps that bring both smell fields near their steady state

GameSnapshot::Actor actor_of(const Entity& e)
{
    return {dynamic_cast<const Swordsman*>(&e) != nullptr, e.x, e.y, e.dir};
}

// Row roles of the crowded board, top to bottom.
enum Role { enemyrow, bodyrow, forkrow };

}  // namespace

GameSnapshot take_snapshot()
{
    GameSnapshot s;
    std::memcpy(s.tiles, tiles, sizeof tiles);
    std::memcpy(s.obstacles, obstacles, sizeof obstacles);
    std::memcpy(s.scent, scent, sizeof scent);
    std::memcpy(s.perfume, perfume, sizeof perfume);
    s.player = actor_of(*player);
    for (const auto& e : enemies)
        s.enemies.push_back(actor_of(*e));
    for (const auto& w : walls) {
        GameSnapshot::Piece p{w->x, w->y, {false, false, false, false}};
        if (const Fork* f = dynamic_cast<const Fork*>(w.get()))
            std::memcpy(p.arms, f->arms, sizeof p.arms);
        s.walls.push_back(p);
    }
    s.kills = kills;
    s.empire = empire;
    s.maxempire = maxempire;
    s.other_count = other_count;
    return s;
}

void restore_snapshot(const GameSnapshot& s)
{
    std::memcpy(tiles, s.tiles, sizeof tiles);
    std::memcpy(obstacles, s.obstacles, sizeof obstacles);
    std::memcpy(scent, s.scent, sizeof scent);
    std::memcpy(perfume, s.perfume, sizeof perfume);
    player = std::make_unique<Player>();
    player->x = s.player.x;
    player->y = s.player.y;
    player->dir = s.player.dir;
    enemies.clear();
    for (const auto& a : s.enemies) {
        std::unique_ptr<Entity> e;
        if (a.swordsman)
            e = std::make_unique<Swordsman>();
        else
            e = std::make_unique<Peasant>();
        e->x = a.x;
        e->y = a.y;
        e->dir = a.dir;
        enemies.push_back(std::move(e));
    }
    walls.clear();
    for (const auto& p : s.walls) {
        auto f = std::make_unique<Fork>();
        f->x = p.x;
        f->y = p.y;
        std::memcpy(f->arms, p.arms, sizeof p.arms);
        walls.push_back(std::move(f));
    }
    flagdelete.clear();
    flagdelete2.clear();
    kills = s.kills;
    empire = s.empire;
    maxempire = s.maxempire;
    other_count = s.other_count;
    dead = false;
    deathbymurder = false;
    leave = false;
}

GameSnapshot crowded_state()
{
    // Fork rows lie beside a body row, an enemy row or the edge, so no fork
    // starts on a cell enclosed by blood (play removes those).  Row 16 holds
    // enemies on the left, bodies, and one fork on the edge; (0, 13) is a fork.
    const Role rows[ytiles] = {forkrow, bodyrow,  forkrow,  forkrow,  bodyrow, forkrow,
                               forkrow, enemyrow, enemyrow, enemyrow, enemyrow, forkrow,
                               forkrow, bodyrow,  forkrow,  forkrow,  enemyrow};
    constexpr int enemycells16 = 12;  // row 16: enemies left of this column,
    constexpr int forkcell16 = 21;    // bodies up to this one, a fork on it
    constexpr int swordsmanevery = 5;  // one peasant in five, as after 300 kills

    GameSnapshot s{};
    s.player = {false, 10, 15, 0};
    int enemycount = 0;
    for (int y = 0; y < ytiles; ++y) {
        for (int x = 0; x < xtiles; ++x) {
            Role r = rows[y];
            if (y == ytiles - 1)
                r = x < enemycells16 ? enemyrow : x < forkcell16 ? bodyrow : forkrow;
            if (x == 0 && y == 13)
                r = forkrow;
            s.obstacles[x][y] = true;
            if (r == enemyrow) {
                s.tiles[x][y] = tile_grass;
                const bool swordsman = enemycount++ % swordsmanevery != 0;
                s.enemies.push_back({swordsman, x, y, (x + y) % directions});
            } else if (r == bodyrow) {
                s.tiles[x][y] = (x % 2 == 0 ? swordsmanbasetile : peasantbasetile) + (x + y) % directions;
            } else {
                s.tiles[x][y] = tile_blood1;
                s.walls.push_back({x, y, {false, false, false, false}});
            }
        }
    }
    // Prongs out, each over a body: row 0 down and row 2 up (sharing row 1's
    // bodies), row 3 down and row 5 up (sharing row 4's), and the first 12
    // forks of row 12 down: 100 forks.
    constexpr int row12armed = 12;
    for (auto& p : s.walls) {
        if (p.y == 2 || p.y == 5)
            p.arms[dir_up] = true;
        if (p.y == 0 || p.y == 3 || (p.y == 12 && p.x >= 1 && p.x <= row12armed))
            p.arms[dir_down] = true;
    }
    s.kills = 360;  // the arrival cap (kills / 4 + 10) is then exactly 100
    s.empire = static_cast<unsigned int>(s.walls.size());
    s.maxempire = s.empire;
    s.other_count = 1;

    restore_snapshot(s);
    for (int i = 0; i < settlesweeps; ++i) {
        update_scent();
        update_perfume();
    }
    return take_snapshot();
}
