// Headless Allegro for the benchmarks.
#include "offscreen.h"

#include "frame/canvas.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

void offscreen_allegro(const char* sheet)
{
    static bool up = false;
    if (up)
        return;
    // Set before the load, so a missing sheet is reported once and not retried.
    up = true;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // create_bitmap uses the current colour depth, so this must precede both bitmaps.
    set_color_depth(32);
    buffer = create_bitmap(screenwidth, screenheight);
    screen = create_bitmap(screenwidth * 4, screenheight * 4);
    if (!load_tilemap(sheet))
        std::fprintf(stderr, "no tile sheet at %s: the game screen draws flat squares\n", sheet);
}
