// Helpers for tests that run Allegro without a display: a memory canvas, a
// key buffer that works, and colour comparisons that do not depend on the
// pixel order of the system driver.
#pragma once

#include <allegro.h>
#include <string>

// Brings Allegro up once with the null system driver, a 160x120 canvas in
// `buffer`, a memory bitmap as `screen` and a working key buffer.
void headless_allegro();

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
