// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen's rules: the start of a game, the smell schedule, the game
// turn every 31 ticks, enemy arrivals, the player on the arrow keys and Esc,
// and the forks the player plants.
// Its drawing is in screens/gamedraw.cpp.
#include "screens/game.h"

#include "frame/flags.h"
#include "playfield/grid.h"
#include "playfield/level.h"
#include "playfield/lists.h"
#include "playfield/smell.h"
#include "screens/gamedraw.h"

#include <allegro.h>
#include <cstdlib>
#include <ctime>
#include <memory>

static_assert(turnclockmax - turnclockfold == turnticks, "a lowered clock is still above a turn");

namespace {

unsigned int clockseed() { return static_cast<unsigned int>(std::time(nullptr)); }

}  // namespace

unsigned int (*gameseed)() = clockseed;

namespace {

constexpr int perfumeperiod = 7;  // ticks between perfume sweeps
constexpr int scentperiod = 5;    // ticks between scent sweeps (perfume wins ties)
constexpr int basecap = 10;       // enemies allowed with no kills; +1 per 4 kills
constexpr int killspercap = 4;

// The kind of a newcomer: a test's kill range is looked at before its number
// is drawn, so the draws depend on the score.
bool newcomer_is_swordsman()
{
    if (std::rand() % 2 == 0)
        return true;
    if (kills >= 101 && kills <= 199 && std::rand() % 3 != 0)
        return true;
    if (kills >= 201 && kills <= 299 && std::rand() % 5 != 0)
        return true;
    return kills > allswordsmenkills;
}

void arrival()
{
    if (enemies.size() >= kills / killspercap + basecap)
        return;
    const int x = std::rand() % placexrange + placexmin;
    const int y = std::rand() % placeyrange + placeymin;
    if (!noenemyat(x, y) || x == player->x || y == player->y)
        return;
    std::unique_ptr<Entity> enemy;
    if (newcomer_is_swordsman())
        enemy = std::make_unique<Swordsman>();
    else
        enemy = std::make_unique<Peasant>();
    enemy->x = x;
    enemy->y = y;
    obstacles[x][y] = true;
    enemies.push_back(std::move(enemy));
}

bool arrow(const Keys& k, int d)
{
    const bool down[directions] = {k.up, k.down, k.left, k.right};
    return down[d];
}

// Only the first arrow newly pressed this step is handled.
void player_movement(const Keys& k)
{
    for (int d = 0; d < directions; ++d) {
        if (!arrow(k, d) || pressed[d])
            continue;
        player->dir = d;
        const int nx = player->x + dirx[d];
        const int ny = player->y + diry[d];
        if (canplayermove(nx, ny)) {
            player->x = nx;
            player->y = ny;
            GameLoop::placefork();
        }
        return;
    }
}

}  // namespace

void GameLoop::initialize() { start(gameseed()); }

void GameLoop::start(unsigned int seed)
{
    deathbymurder = false;
    dead = false;
    std::srand(seed);
    place_initial_objects();
    placefork();
    groundsheet = nullptr;  // a sheet loaded since may sit where the last one was
    leave = false;
    escpressed = true;
    for (bool& p : pressed)
        p = true;
}

bool GameLoop::quitcondition() { return leave || dead; }

Keys keyboard_keys()
{
    Keys k;
    k.up = key[KEY_UP];
    k.down = key[KEY_DOWN];
    k.left = key[KEY_LEFT];
    k.right = key[KEY_RIGHT];
    k.esc = key[KEY_ESC];
    return k;
}

void GameLoop::logic() { step(keyboard_keys()); }

void GameLoop::step(const Keys& k)
{
    if (other_count % perfumeperiod == 0)
        update_perfume();
    else if (other_count % scentperiod == 0)
        update_scent();
    if (other_count > turnticks) {
        other_count = 0;
        gametick();
    }
    arrival();
    player_movement(k);
    if (k.esc && !escpressed)
        leave = true;
    escpressed = k.esc;
    for (int d = 0; d < directions; ++d)
        pressed[d] = arrow(k, d);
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

void GameLoop::gametick()
{
    for (std::size_t i = 0; i < walls.size(); ++i)
        walls[i]->process();
    for (const Cell& c : flagdelete)
        delwallat(c.first, c.second);
    flagdelete.clear();
    for (std::size_t i = 0; i < enemies.size(); ++i)
        enemies[i]->move();
    for (const Cell& c : flagdelete2) {
        const int x = c.first, y = c.second;
        if (x == player->x && y == player->y) {
            dead = true;
            deathbymurder = true;
        }
        delwallat(x, y);
        if (!ingrid(x, y))
            continue;
        tiles[x][y] = tile_grass;
        if (obstacles[x][y]) {
            --empire;
            if (empire + shrinklimit < maxempire)
                dead = true;
        }
        obstacles[x][y] = false;
    }
    flagdelete2.clear();
}
