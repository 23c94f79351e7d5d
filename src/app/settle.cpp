// SPDX-License-Identifier: GPL-3.0-or-later
// Settling the choices.  A factor from the command line must fit the desktop,
// one kept from an earlier run only lowers itself to fit: the desktop may be
// another one now.
#include "app/settle.h"

#include "frame/flags.h"
#include "frame/music.h"
#include "platform/keys.h"
#include "platform/settings.h"

#include <cstdio>

Settled settle(const Choices& commandline)
{
    Choices saved;
    bool savable = true;
    const std::string dir = settingsdir();
    if (!dir.empty()) {
        const SettingsRead file = read_settings(settingsfile(dir));
        for (const std::string& line : file.warnings)
            std::fprintf(stderr, "%s\n", line.c_str());
        saved = file.choices;
        savable = !file.damaged;
    }
    keep_settings_in(dir, savable);
    // Every choice with a plain default has it from the table; the window's
    // factor and the loop have theirs from the display opened.
    const Choices c = over(over(commandline, saved), defaults());
    Settled s;
    s.display.mode = *c.display;
    s.display.scale = c.scale;
    s.display.scalemustfit = commandline.scale.has_value();
    s.lowpower = c.lowpower;
    s.record = *c.record;
    s.volume = *c.volume;
    s.mute = *c.mute;
    // The keys come from the file alone; a refused one costs one line.
    const std::optional<int> Choices::*const chosen[gamekeys] = {&Choices::keyup,   &Choices::keydown,
                                                               &Choices::keyleft, &Choices::keyright,
                                                               &Choices::keypause, &Choices::keymute};
    forget_chosen_keys();
    for (int k = 0; k < gamekeys; ++k) {
        const std::optional<int>& scancode = c.*chosen[k];
        std::string why;
        if (scancode && !choose_key(static_cast<GameKey>(k), *scancode, why))
            std::fprintf(stderr, "brakmoor: ignored %s = %s in the settings file: %s\n",
                         key_entry(static_cast<GameKey>(k)), key_name(*scancode).c_str(), why.c_str());
    }
    return s;
}

void hand_out(const Settled& settled)
{
    // Unless the player chose a loop, a run begun in a window rests between
    // ticks (it saves nearly all of a core and loses no time between a key
    // and its picture), also in full screen after Alt+Enter; one begun full
    // screen keeps the loop that never rests.
    lowpower = settled.lowpower.value_or(in_window());
    set_music_level(settled.volume);
    set_music_muted(settled.mute);
}
