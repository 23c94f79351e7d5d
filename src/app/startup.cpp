// SPDX-License-Identifier: GPL-3.0-or-later
// The game's one-time start-up.  Optional parts (sound, the tile sheet, a
// gamepad) fail softly; the essential ones (library, timer, display, canvas)
// are reported to main, which stops with the message.
#include "app/startup.h"

#include "app/settle.h"
#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/music.h"
#include "frame/pause.h"
#include "platform/desktop.h"
#include "platform/gamepad.h"
#include "platform/internals.h"
#include "platform/shutdown.h"
#include "platform/sounddevice.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>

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

// allegro_init says nothing when its configuration names a system driver the
// library lacks, or when no X server answers.
std::string no_library()
{
    const int wanted = get_config_id("system", "system", SYSTEM_AUTODETECT);
    if (wanted != SYSTEM_AUTODETECT && !has_system_driver(wanted))
        return failed("the Allegro library has no system driver \"" +
                      std::string(get_config_string("system", "system", "")) +
                      "\", which its configuration file (allegro.cfg beside the game, or ~/.allegrorc) asks for");
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return failed("the Allegro library did not start: DISPLAY is not set (is an X server running?)");
    return failed("the Allegro library did not start: no X server answers on DISPLAY " + std::string(display));
}

}  // namespace

std::string init(const Choices& commandline, Settled& settled, int& status)
{
    keep_standard_streams();
    status = 1;
    prepare_desktop(windowicon, static_cast<int>(sizeof windowicon / sizeof windowicon[0]), windowiconxpm, screenwidth,
                    screenheight);
    if (allegro_init() != 0)
        return no_library();
    install_exit_handlers();
    init_sound();
    say_if_silent();
    watch_sound_device();
    set_color_depth(32);
    install_keyboard();
    watch_play_keys();
    install_mouse();
    if (install_timer() != 0)
        return failed("no timer");
    set_alpha_blender();
    static_assert(tickspersecond == 30, "the message below names the rate");
    if (install_int_ex(increment_speed_counter, BPS_TO_TIMER(tickspersecond)) != 0)
        return failed("the 30 Hz timer could not be installed");
    settled = settle(commandline);
    const std::string refused = open_chosen_display(settled.display, status);
    if (status == 2)
        return refused;
    if (!refused.empty())
        return failed(refused);
    hand_out(settled);
    status = 1;
    // The library shows 32-bit colour on a 15-bit (5-5-5) X display through
    // its 16-bit (5-6-5) conversion: every colour comes out wrong.
    if (fifteen_bit_display())
        return failed("the X display has 15-bit colour, which the Allegro library shows in wrong colours "
                      "(start the X server with 16- or 24-bit colour)");
    buffer = create_bitmap(screenwidth, screenheight);
    if (!buffer)
        return failed("cannot create the 160x120 canvas");
    if (!load_tilemap("bmp/tilemap.bmp")) {
        std::fputs("BORKED", stdout);
        std::fflush(stdout);
    }
    install_gamepad();
    return {};
}
