// SPDX-License-Identifier: GPL-3.0-or-later
// The playfield grid: a tile code and an obstacle flag per cell, the two cell
// lists a game turn carries between its phases, and the rules that classify
// cells.  Every question about a cell outside the grid is answered false.
#pragma once

#include <utility>
#include <vector>

constexpr int xtiles = 22;  // grid columns
constexpr int ytiles = 17;  // grid rows

// The inner area: every cell but the border ring.  Only its cells can be
// enclosed, and the smell sweeps write only them.
constexpr int innerleft = 1, innerright = xtiles - 2;
constexpr int innertop = 1, innerbottom = ytiles - 2;

// Tile codes stored in `tiles`.
constexpr int tile_grass = 11;   // open ground; the smell fields spread over it
constexpr int tile_blood = 4;    // the player's start cell
constexpr int tile_blood1 = 10;  // blood from a body code of 19 or less
constexpr int tile_blood2 = 30;  // blood from a body code of 20 to 39
constexpr int tile_blood3 = 50;  // blood from a body code of 40 or more
constexpr int tile_rock = 220;
constexpr int tile_tree = 221;
constexpr int tile_siren1 = 80;  // sirens give off perfume; nothing places them
constexpr int tile_siren2 = 82;
constexpr int tile_siren3 = 61;
constexpr int tile_siren4 = 101;

// Codes drawn over the grid, never stored in it.
constexpr int tile_fork = 45;      // a fork's own cell, opaque
constexpr int forkarmup = 28;      // masked, on the cell above the fork
constexpr int forkarmdown = 68;    // masked, below
constexpr int forkarmleft = 47;    // masked, left
constexpr int forkarmright = 49;   // masked, right
constexpr int tile_player = 200;   // masked, plus the player's facing; the icons show it (tools/icon/player_tile.cpp)

using Cell = std::pair<int, int>;  // (x, y)

// Directions: an actor's facing, the offset from its base tile, the index of
// a fork's arms and of the arrow keys.
constexpr int dir_up = 0;
constexpr int dir_down = 1;
constexpr int dir_left = 2;
constexpr int dir_right = 3;
constexpr int directions = 4;

// Offset to the neighbour in each direction.
constexpr int dirx[directions] = {0, 0, -1, 1};
constexpr int diry[directions] = {-1, 1, 0, 0};

extern int tiles[xtiles][ytiles];       // tile code per cell, [x][y]
extern bool obstacles[xtiles][ytiles];  // true: enemies may not step in
extern std::vector<Cell> flagdelete;    // enclosed cells whose wall piece goes this turn
extern std::vector<Cell> flagdelete2;   // cells struck by swordsmen this turn

bool ingrid(int x, int y);
bool ininnerarea(int x, int y);
// The code is blood (4, 10, 30 or 50): the empire, the only ground the player walks on.
bool isblood(int code);
// The cell is blood.
bool canplayermove(int x, int y);
// The cell is grass.
bool canenemymove(int x, int y);
// The cell holds a siren tile.
bool siren(int x, int y);
// The cell lies in the inner area and all four neighbours are blood.
bool internalwall(int x, int y);
// The same over the grid of codes `codes` instead of `tiles`: for look-ahead
// on a copy.
bool enclosedin(const int (&codes)[xtiles][ytiles], int x, int y);
// Appends each enclosed neighbour (right, down, left, up) to flagdelete;
// true when it appended any.
bool checksurroundedsurrounded(int x, int y);
// Turns the body code on a cell into the matching blood code.
void newwall(int x, int y);
