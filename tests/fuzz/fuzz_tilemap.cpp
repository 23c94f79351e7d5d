// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the tile sheet: the game loads the bytes as it loads the file
// it read at start-up, lays out a level, plays a few steps and draws a full
// game frame from whatever sheet it accepted.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless/setup.h"
#include "screens/game.h"

#include <allegro.h>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int stepsperinput = 40;  // enough for arrivals and a game turn

unsigned int fixedseed() { return 7; }

void bringup()
{
    headless_allegro();
    gameseed = fixedseed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool up = (bringup(), true);
    (void)up;
    if (load_tilemap_bytes(Bytes(data, data + size))) {
        // A sheet the game keeps must hold every tile it draws, in the canvas's format.
        if (tilemap->w < 140 || tilemap->h < 84 ||
            bitmap_color_depth(tilemap) != bitmap_color_depth(buffer))
            std::abort();
    } else if (tilemap) {
        std::abort();
    }
    other_count = 0;
    GameLoop::initialize();
    for (int i = 0; i < stepsperinput; ++i) {
        increment_speed_counter();
        GameLoop::logic();
    }
    GameLoop::draw();
    if (tilemap) {
        destroy_bitmap(tilemap);
        tilemap = nullptr;
    }
    return 0;
}
