// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the platform library, sound, input, timer, display, canvas,
// tile sheet and gamepad.  Part of the game executable only: tests bring up their own.
#pragma once

#include "platform/options.h"

#include <string>

// Runs the whole start-up with the display the player chose on the command
// line.  Returns an empty string on success, or a message naming what could
// not be set up, with the exit status in `status` (2 for a choice this desktop
// cannot give, 1 for a part nothing can run without).
std::string init(const Choices& chosen, int& status);
