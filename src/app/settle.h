// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the player's choices are settled, the command line
// over the settings file over the defaults, and handed to the engine (the
// loop, the music, recording) and to the desktop layer (the display, where
// the choices made in play are kept).
#pragma once

#include "platform/desktop.h"
#include "platform/options.h"

// The choices as the run uses them.
struct Settled {
    DisplayWish display;
    std::optional<bool> lowpower;  // none: the default, which depends on the display opened
    bool record = false;
    int volume = maxvolume;
    bool mute = false;
};

// Reads the settings file, saying its warnings on standard error, and
// settles every choice; where the choices made in play are kept is set too.
Settled settle(const Choices& commandline);
// After the display has opened: the loop and the music take their choices.
void hand_out(const Settled& settled);
