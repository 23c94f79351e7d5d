// SPDX-License-Identifier: GPL-3.0-or-later
// Allegro without a display, the one set-up shared by the unit tests, the
// benchmarks, the screenshot tool and the tile-sheet fuzzer: the null system
// driver, the game's canvas and a memory bitmap standing in for the display.
#pragma once

// Brings Allegro up once: the null system driver, 32-bit colour, the 160x120
// canvas in `buffer`, a 640x480 memory bitmap as `screen` and a keyboard
// driver that does nothing, so the key buffer works without a keyboard.
// With `sheet`, the first call also loads the tile sheet from it; the result
// is whether a sheet is loaded (true when none was asked for).
bool headless_allegro(const char* sheet = nullptr);
