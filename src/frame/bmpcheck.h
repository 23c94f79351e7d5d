// The layout check of a tile sheet, made on its bytes before the library
// reads them: its BMP reader trusts the header and breaks on damaged files.
#pragma once

#include "frame/datafile.h"

// True for an uncompressed BMP of 1, 4, 8, 24 or 32 bits per pixel with a
// plain info header, a palette exactly where the pixels' depth needs one,
// 140x84 to 4096x4096 pixels, and every pixel row inside `b`.
bool usable_sheet(const Bytes& b);
