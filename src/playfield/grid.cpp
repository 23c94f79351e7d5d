// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's storage, the two cell lists of a game turn, and the rules that
// classify cells, find enclosed ones and turn bodies into blood.
#include "playfield/grid.h"

int tiles[xtiles][ytiles];
bool obstacles[xtiles][ytiles];
std::vector<Cell> flagdelete;
std::vector<Cell> flagdelete2;

namespace {

// Body codes up to here become tile_blood1, up to the next tile_blood2, above tile_blood3.
constexpr int lastblood1body = 19;
constexpr int lastblood2body = 39;

bool bloodin(const int (&codes)[xtiles][ytiles], int x, int y) { return ingrid(x, y) && isblood(codes[x][y]); }

}  // namespace

bool ingrid(int x, int y) { return x >= 0 && x < xtiles && y >= 0 && y < ytiles; }

bool ininnerarea(int x, int y)
{
    return x >= innerleft && x <= innerright && y >= innertop && y <= innerbottom;
}

bool isblood(int code)
{
    return code == tile_blood || code == tile_blood1 || code == tile_blood2 || code == tile_blood3;
}

bool canplayermove(int x, int y) { return bloodin(tiles, x, y); }

bool canenemymove(int x, int y) { return ingrid(x, y) && tiles[x][y] == tile_grass; }

bool siren(int x, int y)
{
    if (!ingrid(x, y))
        return false;
    const int t = tiles[x][y];
    return t == tile_siren1 || t == tile_siren2 || t == tile_siren3 || t == tile_siren4;
}

bool internalwall(int x, int y) { return enclosedin(tiles, x, y); }

bool enclosedin(const int (&codes)[xtiles][ytiles], int x, int y)
{
    // Only inner cells qualify, so the neighbours looked at are always in the grid.
    if (!ininnerarea(x, y))
        return false;
    return bloodin(codes, x, y - 1) && bloodin(codes, x, y + 1) && bloodin(codes, x - 1, y) &&
           bloodin(codes, x + 1, y);
}

bool checksurroundedsurrounded(int x, int y)
{
    // Right, down, left, up: this order fixes the order of flagdelete.
    const Cell neighbours[directions] = {{x + 1, y}, {x, y + 1}, {x - 1, y}, {x, y - 1}};
    bool queued = false;
    for (const Cell& n : neighbours) {
        if (internalwall(n.first, n.second)) {
            flagdelete.push_back(n);
            queued = true;
        }
    }
    return queued;
}

void newwall(int x, int y)
{
    if (!ingrid(x, y))
        return;
    int& t = tiles[x][y];
    if (t <= lastblood1body)
        t = tile_blood1;
    else if (t <= lastblood2body)
        t = tile_blood2;
    else
        t = tile_blood3;
}
