// SPDX-License-Identifier: GPL-3.0-or-later
// The enemy kinds: their construction, each drawing its facing, and their
// turn, a climb up the smell fields or a swordsman's blow; the drawing of the
// player, and which codes are whose bodies.
#include "actors/entity.h"

#include "frame/canvas.h"
#include "playfield/grid.h"
#include "playfield/smell.h"

#include <cstdlib>

namespace {

constexpr float steppedscent = 0.0f;  // left on the cell an enemy steps onto

}  // namespace

bool bodyof(int code, int basetile) { return code >= basetile && code < basetile + directions; }

Peasant::Peasant()
{
    dir = std::rand() % directions;
    basetile = peasantbasetile;
}

Swordsman::Swordsman()
{
    dir = std::rand() % directions;
    basetile = swordsmanbasetile;
}

void Player::draw() { mdrawtile(x, y, tile_player + dir); }

void Entity::follow_smell()
{
    const int d = smell_step(x, y);
    if (d < 0)
        return;
    dir = d;
    obstacles[x][y] = false;
    x += dirx[d];
    y += diry[d];
    scent[x][y] = steppedscent;
    obstacles[x][y] = true;
}

void Peasant::move() { follow_smell(); }

void Swordsman::move()
{
    for (int d : strikeorder) {
        const int nx = x + dirx[d], ny = y + diry[d];
        if (canplayermove(nx, ny)) {
            flagdelete2.push_back({nx, ny});
            return;
        }
    }
    follow_smell();
}
