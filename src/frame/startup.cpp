// The game's one-time start-up.  Optional parts (sound, the tile sheet) fail
// softly; the essential ones (library, timer, display, canvas) are reported to
// main, which stops with the message.
#include "frame/startup.h"

#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/music.h"
#include "frame/shutdown.h"

#include <allegro.h>
#include <cstdio>

namespace {

std::string failed(const std::string& what)
{
    std::string text = "Brakmoor cannot start: " + what;
    if (allegro_error[0])
        text += ": " + std::string(allegro_error);
    return text;
}

}  // namespace

std::string init()
{
    if (allegro_init() != 0)
        return failed("the Allegro library did not start (is DISPLAY set to a running X server?)");
    install_exit_handlers();
    init_sound();
    set_color_depth(32);
    install_keyboard();
    install_mouse();
    if (install_timer() != 0)
        return failed("no timer");
    set_alpha_blender();
    if (install_int_ex(increment_speed_counter, BPS_TO_TIMER(30)) != 0)
        return failed("the 30 Hz timer could not be installed");
    // A desktop that refuses full-screen modes still gets the game, in a window.
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 640, 480, 0, 0) != 0 &&
        set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0)
        return failed("cannot open a 640x480 display in 32-bit colour");
    buffer = create_bitmap(screenwidth, screenheight);
    if (!buffer)
        return failed("cannot create the 160x120 canvas");
    if (!load_tilemap("bmp/tilemap.bmp")) {
        std::fputs("BORKED", stdout);
        std::fflush(stdout);
    }
    return {};
}
