// Start-up of the platform library, sound, input, timer, display, canvas and
// tile sheet.  Part of the game executable only: tests bring up their own.
#pragma once

#include <string>

// Runs the whole start-up.  Returns an empty string on success, or a message
// naming what could not be set up; nothing can run without those parts.
std::string init();
