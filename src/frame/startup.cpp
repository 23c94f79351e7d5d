// The game's one-time start-up.  Optional parts (sound, the tile sheet) fail
// softly; the essential ones (library, timer, display, canvas) are reported to
// main, which stops with the message.
#include "frame/startup.h"

#include "frame/canvas.h"
#include "frame/desktop.h"
#include "frame/flags.h"
#include "frame/music.h"
#include "frame/shutdown.h"

#include <allegro.h>
#include <cstdio>

// The window icon, made by the build from the player's tile: `windowicon`
// and `windowiconxpm`.
#include "windowicon.inc"

namespace {

std::string failed(const std::string& what)
{
    std::string text = "Brakmoor cannot start: " + what;
    if (allegro_error[0])
        text += ": " + std::string(allegro_error);
    return text;
}

}  // namespace

std::string init(const Choices& chosen, int& status)
{
    status = 1;
    prepare_desktop(windowicon, static_cast<int>(sizeof windowicon / sizeof windowicon[0]), windowiconxpm);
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
    const std::string refused = open_chosen_display(chosen, status);
    if (status == 2)
        return refused;
    if (!refused.empty())
        return failed(refused);
    status = 1;
    buffer = create_bitmap(screenwidth, screenheight);
    if (!buffer)
        return failed("cannot create the 160x120 canvas");
    if (!load_tilemap("bmp/tilemap.bmp")) {
        std::fputs("BORKED", stdout);
        std::fflush(stdout);
    }
    return {};
}
