// SPDX-License-Identifier: GPL-3.0-or-later
// Headless Allegro: what a test, a benchmark or a tool needs of the library
// to run the screens with no display and no keyboard.
#include "headless/setup.h"

#include "frame/canvas.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// simulate_keypress, keypressed and clear_keybuf need a keyboard driver.
int kb_init() { return 0; }
void kb_exit() {}
KEYBOARD_DRIVER nokeyboard = {0x4b424e55, "none", "none", "none", 0, kb_init, kb_exit,
                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

bool headless_allegro(const char* sheet)
{
    static bool up = false;
    if (!up) {
        up = true;
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(32);
        buffer = create_bitmap(screenwidth, screenheight);
        screen = create_bitmap(screenwidth * 4, screenheight * 4);
        keyboard_driver = &nokeyboard;
    }
    static bool triedsheet = false;
    if (sheet && !triedsheet) {
        triedsheet = true;
        if (!load_tilemap(sheet))
            std::fprintf(stderr, "no tile sheet at %s: the game screen draws flat squares\n", sheet);
    }
    return !sheet || tilemap;
}
