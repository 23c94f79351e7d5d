// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for tests that run Allegro without a display (headless_allegro()
// brings it up): the keys of a logic step, colour comparisons that do not
// depend on the pixel order of the system driver, the canvas against a
// recorded picture, and whether a memory limit
// holds where the tests run.
#pragma once

#include "headless/setup.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <string>

// Sets the key state of one logic step: exactly the keys named by the letters
// U D L R (arrows), S (Space) and E (Esc) are down.
void set_keys(const std::string& down);

// Releases all keys, empties the key buffer and the mouse buttons.
void release_input();

// The colour at canvas pixel (x, y) as "r,g,b", for readable failures.
std::string rgb_at(BITMAP* bmp, int x, int y);
std::string rgb(int r, int g, int b);

// How many pixels of two same-sized bitmaps differ in colour.
int differing_pixels(BITMAP* a, BITMAP* b);

// True when every pixel of the rectangle has colour (r, g, b).
bool all_pixels(BITMAP* bmp, int x0, int y0, int x1, int y1, int r, int g, int b);

// Whether the canvas shows the recorded picture in PNG file `path` (relative
// to the repository's root), pixel for pixel: a picture of the canvas or one
// enlarged by a whole factor, as the README's screenshots are.  On a
// difference, says how many pixels differ and where the first one is.
::testing::AssertionResult canvas_shows(const std::string& path);

// Whether a limit on the address space (RLIMIT_AS) holds for this process:
// an emulator of another machine (qemu-user) accepts one and ignores it, so
// a test that makes memory short cannot run there.
bool address_space_limit_holds();
