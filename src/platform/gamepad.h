// SPDX-License-Identifier: GPL-3.0-or-later
// The first gamepad as keys: its d-pad and left stick as the arrow keys, its
// first button as Space, its second as Esc, and its start button as Space
// whose presses are also counted, so that a game can pause by them.  Read through the
// library's joystick driver once per pass of the screen loop and laid onto the
// key state and key buffer the screens already read, so every screen, and the
// recording of a game, takes the pad's input as keys.
#pragma once

// How far from the centre (of the library's -128..128) an axis must be pushed
// to count as a direction.
constexpr int paddeadzone = 64;

// After the library and keyboard have started: sets up the library's joystick
// driver and takes its first pad, if one is connected.  No pad, or a driver
// that fails, is silent and leaves `allegro_error` as it was.
void install_gamepad();
// Takes the pad the library describes in joy[0] now (none when
// num_joysticks is 0, nor when it has no button): an axis off its centre now
// is a trigger at rest and is never read as a direction.  Keys this module
// still holds are let go.
void take_gamepad();
// Once per pass of the screen loop: polls the pad, holds in key[] the keys it
// stands for and lets go of those it no longer does, and puts a key press in
// the key buffer for each key it newly holds (once per press: no repeat).
// A pad whose read fails (unplugged) is let go, with one line on standard
// error: every key it held is released, and it is read no more.  Nothing
// without a pad.
void poll_gamepad();
// The presses of the pad's start button since the last call.
int take_start_presses();
