// SPDX-License-Identifier: GPL-3.0-or-later
// The one module that reaches past the library's public interface: its X11
// driver's private state, its private icon hook, its driver list, the rest
// of its timer driver (to end a wait that has no end of its own), and Xlib
// itself with its video-mode extension.  The configure step checks that the
// library's private structures are the ones this was written for
// (cmake/allegro-internals.cmake), so a changed library stops the build
// instead of misreading memory at run time.
#pragma once

#include <chrono>

// Before the library starts: the window's name and class, and the XPM data the
// library gives the window manager as the icon hint (it must outlive the program).
void set_window_hints(const char* name, const char* windowclass, const char** xpm);
// Sets _NET_WM_ICON (width, height, then ARGB pixels: `length` values) on the
// library's window, if it has one.
void set_window_icon(const unsigned long* icon, int length);
// Sets _NET_WM_NAME (UTF-8 `name`) and _NET_WM_PID, with the WM_CLIENT_MACHINE
// that the PID needs beside it, on the library's window, if it has one.
void set_window_identity(const char* name);
// set_gfx_mode(card, w, h, 0, 0), but the library's wait for the window
// manager to show its window (which has no end of its own) ends after
// `bound`, or once `giveup()` holds.  Returns set_gfx_mode's result; `shown`
// is false when the wait was ended so: the mode is then set, its window
// unmapped.
int set_gfx_mode_within(int card, int w, int h, std::chrono::milliseconds bound, bool (*giveup)(), bool& shown);
// True when the library was built with a system driver of this id.
bool has_system_driver(int id);
// True when the library's display has 15-bit (5-5-5) colour.
bool fifteen_bit_display();
// True when the display is Xwayland, whose video modes the compositor only
// emulates by scaling the picture to its output.
bool emulated_modes();
// True when the display's current video mode (without the video-mode
// extension, its root window) is w x h pixels.
bool current_mode_is(int w, int h);
// Asks the window manager to show the library's managed window full screen.
void enter_full_screen();
// Asks it to show the window as a window again, of w x h pixels (as the
// manager restores the size the window had before).
void leave_full_screen(int w, int h);
// Gives the keyboard focus to the library's full-screen or managed window
// once it is mapped (waiting at most a second), asking the window manager too.
void focus_display();
// True when the keyboard's Pause key is up and the library has taken every
// key event that came before (so no repeat of a held Pause is still to come);
// true without a display.
bool pause_key_released();
// Replaces Xlib's error handlers, which run the library's exit hook: `lost`
// gets a one-line message naming the refused request and the error, ending
// in a newline, and must not return.  A refused shared-memory request is no
// lost display: the library then goes on without shared memory.
void on_x_failure(void (*lost)(const char* message));
