// Construction of the enemy kinds, each drawing its facing, the drawing of
// the player, and which codes are whose bodies.
#include "actors/entity.h"

#include "frame/canvas.h"
#include "playfield/grid.h"

#include <cstdlib>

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
