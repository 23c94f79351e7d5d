// Construction of the enemy kinds, each drawing its facing, and the drawing
// of the player.
#include "actors/entity.h"

#include "frame/canvas.h"
#include "playfield/grid.h"

#include <cstdlib>

namespace {

constexpr int directions = 4;
constexpr int peasantbasetile = 20;
constexpr int swordsmanbasetile = 0;

}  // namespace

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
