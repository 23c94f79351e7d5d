// Allegro without a display for the benchmarks: the null system driver, the
// 160x120 canvas, a 640x480 memory bitmap standing in for the display, and
// the game's own tile sheet.
#pragma once

// Brings it all up once; the tile sheet is read from `sheet`.
void offscreen_allegro(const char* sheet);
