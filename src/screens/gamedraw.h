// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen's picture: the playfield over the kept ground, or in flat
// colours without a tile sheet, and the score lines, which the game-over
// screen shows too.  `GameLoop::draw` is defined here.
#pragma once

#include "playfield/grid.h"

struct BITMAP;

// The kept ground: the grid's tiles on black.  The ground changes only in
// turns and steps while frames come hundreds of times a second, so it is
// drawn again only when the grid or the sheet differs from the last time.
extern BITMAP* ground;                   // made by the first frame; null without memory for it
extern BITMAP* groundsheet;              // the sheet it was drawn from; null forces a redraw
extern int groundtiles[xtiles][ytiles];  // the grid it was drawn from

// "Score", "Size" and "Max" with `kills`, `empire` and `maxempire` in white
// on the canvas, on lines 10 pixels apart from row `top`: the labels at
// column `labelx`, the numbers at column `valuex`.
void scorelines(int labelx, int valuex, int top);
