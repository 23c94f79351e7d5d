// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas every screen draws into, the tile sheet, and the two ways of
// putting a tile on a grid cell.  The display shows the canvas enlarged by
// a whole factor (4 at 640x480).
#pragma once

#include "platform/datafile.h"

struct BITMAP;

constexpr int screenwidth = 160;   // canvas width in pixels
constexpr int screenheight = 120;  // canvas height in pixels
constexpr int tilesize = 7;        // tile edge, in the sheet and on the canvas
constexpr int tilemapwidth = 20;   // tiles per row of the sheet
constexpr int xmarginl = 3;        // canvas column of the grid's left edge
constexpr int ymargint = 0;        // canvas row of the grid's top edge

extern BITMAP* buffer;   // the 160x120 canvas, made once at start-up
extern BITMAP* tilemap;  // the tile sheet; null when it failed to load

// The largest sheet read: 4096x4096 pixels at 32 bits, which need no palette.
constexpr std::size_t tilemapmaxbytes = 14 + 40 + std::size_t{4096} * 4096 * 4;

// Loads the tile sheet from `path` into `tilemap` (after the graphics mode is
// set, so it takes the display's format), reading the file once.  False, with
// `tilemap` null, when the file is missing, is not a regular file of at most
// `tilemapmaxbytes`, cannot be read, or is not a sheet the game can use.
bool load_tilemap(const char* path);
// The same for a sheet's bytes already in memory.
bool load_tilemap_bytes(const Bytes& bytes);

// Tile c of the sheet onto grid cell (x, y) of the canvas, opaque; nothing
// without a sheet.  The library clips anything outside the canvas or the sheet.
void drawtile(int x, int y, int c);
// The same, leaving the canvas unchanged under the sheet's mask colour.
void mdrawtile(int x, int y, int c);
// Both onto `dest`, a bitmap laid out like the canvas, instead.
void drawtile(BITMAP* dest, int x, int y, int c);
void mdrawtile(BITMAP* dest, int x, int y, int c);
