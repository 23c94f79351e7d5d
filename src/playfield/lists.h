// SPDX-License-Identifier: GPL-3.0-or-later
// The actors and wall pieces on the playfield, which the lists own, and the
// score counters.  Lookups return the first match in list order; a removal
// moves the last entry into the freed slot.
#pragma once

#include "actors/entity.h"
#include "playfield/wall.h"

#include <memory>
#include <vector>

extern std::unique_ptr<Player> player;
extern std::vector<std::unique_ptr<Entity>> enemies;
extern std::vector<std::unique_ptr<BloodWall>> walls;
extern unsigned int kills;      // enemies skewered this game: the score
extern unsigned int empire;     // the empire's size in cells
extern unsigned int maxempire;  // the largest `empire` of this game

// The first enemy on the cell, or null.
Entity* enemyat(int x, int y);
// No enemy on the cell and the cell is not blood.
bool noenemyat(int x, int y);
// Removes the first enemy on the cell and counts the kill.
void delenemyat(int x, int y);
// Index in `walls` of the first piece on the cell, or -1.
int wallindex(int x, int y);
// Removes the first wall piece on the cell; the bodies on its out arms become grass.
void delwallat(int x, int y);
