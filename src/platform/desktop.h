// SPDX-License-Identifier: GPL-3.0-or-later
// The game on the X desktop: the display it opens (the 640x480 full screen,
// full screen at the desktop's resolution, or a window), where the picture
// it is handed goes on it, and what the desktop asks between passes of the
// screen loop: Alt+Enter (or F11), the close button, the focus of a window.  It knows
// nothing of the game: it is told the picture's size once and shows what it
// is given.
#pragma once

#include "platform/options.h"

#include <chrono>
#include <optional>
#include <string>

struct BITMAP;

extern int presentx;      // display column of the picture's left edge
extern int presenty;      // display row of the picture's top edge
extern int presentscale;  // whole factor the picture is enlarged by on the display

constexpr int windowroomx = 16;  // desktop columns left for a window's frame
constexpr int windowroomy = 64;  // desktop rows left for a window's title bar and a panel

// The display to open, as the player's choices settle it.
struct DisplayWish {
    DisplayMode mode = DisplayMode::fullscreen;
    std::optional<int> scale;  // the window's factor; none for the largest that leaves room for a frame
    bool scalemustfit = false; // a factor given on the command line is refused when it does not
                               // fit the desktop; one kept in the settings is lowered to fit
};

// Before the library starts: the window's name and class, and its icon, as
// _NET_WM_ICON's `length` values (width, height, ARGB pixels) and as XPM
// data; and the size of the picture that will be shown.
void prepare_desktop(const unsigned long* icon, int length, const char** xpm, int picturew, int pictureh);
// The largest whole factor at which the picture fits in w x h pixels (at least 1).
int largestscale(int w, int h);
// After the library, keyboard and timer have started: opens the display.
// Returns an empty string, or the message to stop with and its status in
// `status` (2 for a choice this desktop cannot give, 1 for no display).
std::string open_chosen_display(const DisplayWish& wish, int& status);
// The display is a window (not full screen) now.
bool in_window();
// A window is shown and has not lost the keyboard focus; full screen, always.
bool window_focused();

// Stretches `picture` onto the display at its place and factor.
void present(BITMAP* picture);
// The same in the low-power loop, but only when `picture` differs from the
// one last presented or the display was changed since.
void present_if_changed(BITMAP* picture);
// Between two passes of the screen loop: switches the display on Alt+Enter or F11,
// keeping the new one in the settings.  True when the display was changed,
// so the picture must be presented again.
bool desktop_events();
// Rests until `woken()` holds, Alt+Enter is pressed or an exit is asked for.
// Each rest sleeps in one stretch to just before one `period` after the last
// rest `woken()` ended, then in short ones, so the CPU wakes a few times per period.
void rest_until(std::chrono::microseconds period, bool (*woken)());
