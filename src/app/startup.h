// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the library, sound, input, timer, the choices, display, canvas,
// tile sheet and gamepad.  Part of the game executable only: tests bring up their own.
#pragma once

#include "app/settle.h"
#include "platform/options.h"

#include <string>

// Runs the whole start-up, settling the player's choices (into `settled`)
// from the command line's and the settings file's.  Returns an empty string on success, or a message naming what could
// not be set up, with the exit status in `status` (2 for a choice this desktop
// cannot give, 1 for a part nothing can run without).
std::string init(const Choices& commandline, Settled& settled, int& status);
