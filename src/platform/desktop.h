// SPDX-License-Identifier: GPL-3.0-or-later
// The game on the X desktop: the display it opens (the 640x480 full screen,
// full screen at the desktop's resolution, or a window), where the canvas goes
// on it, and what the desktop asks between passes of the screen loop:
// Alt+Enter, the close button, the focus of a window.  It settles the choices
// of the command line and the settings file, and keeps those made in play.
#pragma once

#include "platform/options.h"

#include <atomic>
#include <string>

extern int presentx;      // display column of the canvas's left edge
extern int presenty;      // display row of the canvas's top edge
extern int presentscale;  // whole factor the canvas is enlarged by on the display
extern bool lowpower;     // the loop rests until the next tick when nothing changed:
                          // the player's choice, else whether the run began in a window
extern bool recording;    // every game played is written to the replay folder
extern std::atomic<bool> paused;     // the game stands still (frame/pause.h): no tick is counted
extern std::atomic<bool> unfocused;  // a window the player chose is without the focus

constexpr int windowroomx = 16;  // desktop columns left for a window's frame
constexpr int windowroomy = 64;  // desktop rows left for a window's title bar and a panel

// The largest whole factor at which the canvas fits in w x h pixels (at least 1).
int largestscale(int w, int h);

// Before the library starts: the window's name and class, and its icon, as
// _NET_WM_ICON's `length` values (width, height, ARGB pixels) and as XPM data.
void prepare_desktop(const unsigned long* icon, int length, const char** xpm);
// After the library, keyboard and timer have started: settles the choices
// (command line over settings file over defaults) and opens the display.
// Returns an empty string, or the message to stop with and its status in
// `status` (2 for a choice this desktop cannot give, 1 for no display).
std::string open_chosen_display(const Choices& commandline, int& status);

// Stretches the canvas onto the display at its place and factor, with the
// pause sign over it while the game is paused.
void present();
// The same in the low-power loop, but only when the canvas or the sign
// differs from the one last presented or the display was changed since.
void present_if_changed();
// Between two passes of the screen loop: switches the display on Alt+Enter.
// True when the display was changed, so the picture must be presented again.
bool desktop_events();
// Rests until the timer's next tick or a desktop event.
void rest_until_tick();
// Keeps the player's mute in the settings file, as Alt+Enter keeps the display.
void remember_mute(bool muted);
