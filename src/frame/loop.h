// SPDX-License-Identifier: GPL-3.0-or-later
// The one loop that runs every screen: logic at the timer's fixed rate, drawing
// and presenting as often as the machine allows.  It never sleeps, unless the
// player chose the low-power loop or the game is paused.
#pragma once

#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/music.h"
#include "frame/pause.h"
#include "platform/desktop.h"
#include "platform/gamepad.h"
#include "platform/shutdown.h"
#include "platform/sounddevice.h"

#include <allegro.h>
#include <type_traits>

// Whether screen T plays or shows a game, which P (or the pad's start)
// pauses: a class says so with `static constexpr bool ingame = true`.
template <typename T, typename = void>
struct isgame : std::false_type {};
template <typename T>
struct isgame<T, std::void_t<decltype(T::ingame)>> : std::bool_constant<T::ingame> {};
// Whether screen T shows a recorded game, whose pace + and - change and
// which '.' steps while paused: `static constexpr bool watched = true`.
template <typename T, typename = void>
struct iswatched : std::false_type {};
template <typename T>
struct iswatched<T, std::void_t<decltype(T::watched)>> : std::bool_constant<T::watched> {};

// Runs screen T (a class of four static operations) from initialize until its
// quit condition holds.  Steps owed when it becomes true still all run, and the
// screen is drawn and presented once more.  An exit request ends the program
// before the screen starts and between two passes.  Every pass reads the
// gamepad into the keys before the owed steps.  A recorded game shown runs
// playback_pace() steps per tick, and while paused one step per '.'.  In low power, a pass with
// no step owed and the current picture already presented rests until the
// next tick, and a canvas drawn the same as the one on the display is not
// presented again.  Paused, no step runs (the timer owes none meanwhile) and
// a pass with the picture presented rests.
template <typename T>
void loop()
{
    leave_if_requested();
    begin_screen();
    T::initialize();
    bool presented = false;  // the picture of the current state is on the display
    while (!T::quitcondition()) {
        leave_if_requested();
        check_sound_device(stopmusic);
        poll_music();
        if (desktop_events())
            presented = false;
        poll_gamepad();
        if (play_controls(isgame<T>::value, iswatched<T>::value))
            presented = false;
        // A recorded game shown faster runs its steps in bunches, each tick's
        // the same as at 1x one after the other.
        const int pace = iswatched<T>::value ? playback_pace() : 1;
        while (speed_count > 0 && !paused) {
            poll_mouse();
            for (int i = 0; i < pace; ++i)
                T::logic();
            --speed_count;
            presented = false;
        }
        if (paused && iswatched<T>::value && take_single_step()) {
            T::logic();
            presented = false;
        }
        if (paused && presented) {
            rest_while_paused();
            continue;
        }
        if (lowpower && presented) {
            rest_until(tickperiod, [] { return speed_count > 0; });
            continue;
        }
        T::draw();
        if (lowpower)
            present_canvas_if_changed();
        else
            present_canvas();
        presented = true;
    }
}
