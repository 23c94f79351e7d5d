// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen's drawing: the kept ground and what stands on it, the flat
// squares that stand in for a missing tile sheet, and the score lines.
#include "screens/gamedraw.h"

#include "frame/canvas.h"
#include "frame/pause.h"
#include "playfield/lists.h"
#include "screens/game.h"

#include <allegro.h>
#include <boost/lexical_cast.hpp>
#include <cstring>
#include <string>

// Paints one frame of the game onto the canvas from back to front: ground, enemies, walls, player,
// then the score lines. With a tile sheet loaded, the ground comes from a kept bitmap that is
// redrawn only when the sheet or a cell of the grid has changed, while the pieces are drawn anew
// on each frame. Without a sheet, coloured squares show the same state. Drawing reads the
// playfield and leaves its pieces and scores as they are.
BITMAP* ground = nullptr;
BITMAP* groundsheet = nullptr;
int groundtiles[xtiles][ytiles];

namespace {

// Without a tile sheet each cell is a flat square whose colour tells its kind.
int flatcolour(int code)
{
    if (code == tile_grass)
        return makecol(40, 120, 40);
    if (isblood(code))
        return makecol(150, 0, 0);
    if (code == tile_rock)
        return makecol(120, 120, 120);
    if (code == tile_tree)
        return makecol(0, 70, 0);
    if (bodyof(code, swordsmanbasetile))
        return makecol(90, 40, 40);
    if (bodyof(code, peasantbasetile))
        return makecol(110, 70, 50);
    return makecol(255, 0, 255);
}

// Both corners given to rectfill are filled, hence the -1: an inset of 0 covers exactly tilesize
// pixels each way, and an inset of 1 leaves a one-pixel rim of the ground showing.
void flatcell(int x, int y, int colour, int inset)
{
    const int px = x * tilesize + xmarginl;
    const int py = y * tilesize + ymargint;
    rectfill(buffer, px + inset, py + inset, px + tilesize - 1 - inset, py + tilesize - 1 - inset,
             colour);
}

void draw_flat()
{
    clear_to_color(buffer, makecol(0, 0, 0));
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            flatcell(x, y, flatcolour(tiles[x][y]), 0);
    for (const auto& e : enemies)
        flatcell(e->x, e->y,
                 e->basetile == swordsmanbasetile ? makecol(60, 60, 230) : makecol(230, 200, 60), 1);
    for (const auto& w : walls) {
        flatcell(w->x, w->y, makecol(200, 200, 200), 2);
        // The cast gives null for a wall piece that is not a Fork, which then gets its centre
        // square and no arms.
        if (const Fork* f = dynamic_cast<const Fork*>(w.get()))
            for (int d = 0; d < directions; ++d)
                if (f->arms[d])
                    flatcell(w->x + dirx[d], w->y + diry[d], makecol(200, 200, 200), 3);
    }
    flatcell(player->x, player->y, makecol(255, 255, 255), 1);
}

void draw_tiles(BITMAP* dest)
{
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            drawtile(dest, x, y, tiles[x][y]);
}

void draw_ground()
{
    if (!ground)
        ground = create_bitmap(screenwidth, screenheight);
    if (!ground) {  // no memory for the copy: draw straight onto the canvas
        draw_tiles(buffer);
        return;
    }
    // The sheet is compared by address alone, so GameLoop::start resets groundsheet to null to
    // force a redraw. The same null makes the first frame fill the new bitmap.
    if (groundsheet != tilemap || std::memcmp(groundtiles, tiles, sizeof tiles) != 0) {
        // A new bitmap holds arbitrary pixels, and the tiles do not paint the margins.
        clear_to_color(ground, makecol(0, 0, 0));
        draw_tiles(ground);
        groundsheet = tilemap;
        std::memcpy(groundtiles, tiles, sizeof tiles);
    }
    blit(ground, buffer, 0, 0, 0, 0, screenwidth, screenheight);
}

void scoreline(const char* label, unsigned int value, int labelx, int valuex, int y)
{
    const int white = makecol(255, 255, 255);
    // The -1 background leaves the pixels around the letters untouched.
    textout_ex(buffer, font, label, labelx, y, white, -1);
    textout_ex(buffer, font, boost::lexical_cast<std::string>(value).c_str(), valuex, y, white, -1);
}

}  // namespace

void scorelines(int labelx, int valuex, int top)
{
    constexpr int linestep = 10;
    scoreline("Score", kills, labelx, valuex, top);
    scoreline("Size", empire, labelx, valuex, top + linestep);
    scoreline("Max", maxempire, labelx, valuex, top + 2 * linestep);
}

void GameLoop::draw()
{
    if (!tilemap) {
        draw_flat();
    } else {
        draw_ground();
        // The tiles for an enemy's facings follow its basetile in the order of dir.
        for (const auto& e : enemies)
            drawtile(e->x, e->y, e->basetile + e->dir);
        for (const auto& w : walls)
            w->draw();
        player->draw();
    }
    scorelines(4, 52, 4);
    if (player)
        keep_sign_clear_of(xmarginl + player->x * tilesize, ymargint + player->y * tilesize, tilesize, tilesize);
}
