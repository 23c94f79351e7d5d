// SPDX-License-Identifier: GPL-3.0-or-later
// The layout check of a tile sheet, made on its bytes: a BMP reader that
// trusts the header breaks on damaged files.
// And the sheet's pixels read straight from those bytes, the same on every
// machine, for the game and for the icon tool, which runs where the game is
// built and so without the library.
#pragma once

#include "platform/datafile.h"

// True for an uncompressed BMP of 1, 4, 8, 24 or 32 bits per pixel with a
// plain info header, a palette exactly where the pixels' depth needs one,
// 140x84 to 4096x4096 pixels, and every pixel row inside `b`.
bool usable_sheet(const Bytes& b);

// The width and height of a sheet that `usable_sheet` accepts.
struct SheetSize {
    int width, height;
};
SheetSize sheet_size(const Bytes& b);
// Pixel (x, y) of such a sheet, counted from its top left corner, as
// 0xRRGGBB as the library gives it (a palette's colours in six bits a
// channel); (x, y) must lie inside it.  An index past the palette reads black.
std::uint32_t sheet_rgb(const Bytes& b, int x, int y);
