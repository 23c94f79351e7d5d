// SPDX-License-Identifier: GPL-3.0-or-later
// Pause, mute and a playback's pace, the keys that act on a game rather than
// in it: P or Pause (or the pad's start button) pauses a game and resumes
// it, M mutes and unmutes the music on any screen, + and - set the pace of a
// recorded game shown and '.' steps it while paused, and a window without
// the focus stands still in the same pause, on any screen.  Paused, the
// timer counts no tick, so no step runs and the turn clock stands; the music
// fades out and pauses, and the picture presented has the pause sign over
// it, where it hides neither text nor the player's figure, while the canvas
// stays as the screen drew it.
#pragma once

#include "platform/internals.h"

// Why the game stands still.  Kept by the main thread.
class PauseState {
public:
    // P or Pause pressed: in a game (`ingame`) the player's pause begins or
    // ends; on any other screen nothing happens.
    void press(bool ingame);
    // Whether a window has the focus now.
    void focus(bool has);
    // A screen starts: the player's pause belonged to the game before.
    void newscreen();
    bool paused() const { return chosen || unfocused; }

private:
    bool chosen = false;     // by P or Pause, in a game
    bool unfocused = false;  // a window without the focus
};

// The sign's size on the canvas's grid of pixels, and its two places: below
// every screen's text, or, when the player's figure stands there, at the
// top right, clear of the score and the replay mark.
constexpr int pausesignw = 64;
constexpr int pausesignh = 16;
constexpr int pausesignx = 48, pausesigny = 100;
constexpr int pausesignx2 = 92, pausesigny2 = 12;

// The canvas rectangle the sign must not cover on the picture drawn now
// (the player's cell in a game), until the next screen starts.
void keep_sign_clear_of(int x, int y, int w, int h);

// The canvas onto the display, with the pause sign over it while paused.
void present_canvas();
// The same in the low-power loop, but only when that picture differs from
// the one last presented or the display was changed since.
void present_canvas_if_changed();

// After install_keyboard: presses of P, Pause and M are counted from the
// library's input thread for play_controls.  The library reports no release
// of Pause, so `pauseup` says when the key is up again: until then the
// keyboard's repeats of a held Pause are not presses.
void watch_play_keys(bool (*pauseup)() = pause_key_released);
// While a recorded game is shown: the steps it runs per tick of the timer,
// 1, 2, 4 or 8 (maxpace), which + and - (main keys or keypad) step through;
// each screen starts at 1.
constexpr int maxpace = 8;
int playback_pace();
// While a recorded game is shown and paused: true once for each press of
// '.' (main key or keypad), each of which shows one more step.
bool take_single_step();

// The screen loop's own calls.  At a screen's start: a pause the game
// before left ends.
void begin_screen();
// Between passes, on a game (`ingame`) or another screen: takes the presses
// counted since the last pass and the window's focus, pauses or resumes the
// timer and the music, and mutes or unmutes, keeping M's choice in the
// settings file; on a recorded game shown (`watched`), changes the pace.
// True when the pause began or ended, or the pace changed.
bool play_controls(bool ingame, bool watched = false);
// A pass while paused and presented rests a moment: presses and the focus
// are looked at again 100 times a second.
void rest_while_paused();
