// SPDX-License-Identifier: GPL-3.0-or-later
// The bare limit the game is measured against: library start-up, the same
// full-screen 640x480 mode, a 160x120 canvas, and presents of it stretched 4x.
// "bare once" presents once and exits (start-up); "bare loop" presents
// forever, never sleeping (the present loop's limit).
#include <allegro.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr int canvaswidth = 160, canvasheight = 120, scale = 4;

}  // namespace

int main(int argc, char** argv)
{
    const bool once = argc > 1 && std::strcmp(argv[1], "once") == 0;
    if (allegro_init() != 0) {
        std::fprintf(stderr, "bare: no Allegro (is DISPLAY set?)\n");
        return 1;
    }
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, canvaswidth * scale, canvasheight * scale, 0, 0) != 0 &&
        set_gfx_mode(GFX_AUTODETECT_WINDOWED, canvaswidth * scale, canvasheight * scale, 0, 0) != 0) {
        std::fprintf(stderr, "bare: no 640x480 mode: %s\n", allegro_error);
        return 1;
    }
    BITMAP* canvas = create_bitmap(canvaswidth, canvasheight);
    clear_to_color(canvas, makecol(0, 0, 0));
    do
        stretch_blit(canvas, screen, 0, 0, canvaswidth, canvasheight, 0, 0, canvaswidth * scale,
                     canvasheight * scale);
    while (!once);
    return 0;
}
END_OF_MAIN()
