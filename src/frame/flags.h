// SPDX-License-Identifier: GPL-3.0-or-later
// The flags and counters through which the screens, the screen loop and the
// main sequence talk.  Everything here starts as 0 or false; what the timer
// thread reads or writes too (the two counters, `stepclock`, `paused`) is
// atomic, and nothing else crosses threads.
#pragma once

#include <atomic>
#include <chrono>

extern std::atomic<int> speed_count;  // logic steps owed; +1 by the timer, -1 by loop<T>
extern std::atomic<int> other_count;  // ticks since last reset: the game's turn clock
// While set, each logic step of a recorded or replayed game advances the turn
// clock and the timer does not, so the game sees one tick per step however
// the steps fall, as its replay does.
extern std::atomic<bool> stepclock;
// The game stands still (frame/pause.h): the timer counts no tick.
extern std::atomic<bool> paused;
extern bool lowpower;                 // the loop rests until the next tick when nothing changed
extern bool quit;                     // the player left from the title screen
extern bool leave;                    // the running game was abandoned with Esc
extern int titletimer;                // logic steps of the intro, story and game-over screens
extern bool finishedtitle;            // the intro, story or game-over screen is done
extern bool dead;                     // the game is lost
extern bool deathbymurder;            // ... by a swordsman's blow on the player's cell
extern bool escpressed;               // Esc was down at the previous logic step
extern bool pressed[4];               // Up, Down, Left, Right down at the previous game step

// Far above a turn the turn clock is lowered by `turnclockfold`, a multiple of
// both sweep periods (7 and 5), so that it never wraps: lowered, it is still
// above a turn's 30 ticks, and every game step sees the same sweep and turn.
constexpr int turnclockfold = 35 * 30'000'000;      // about 405 days of ticks
constexpr int turnclockmax = turnclockfold + 30;    // the highest the clock holds

constexpr int tickspersecond = 30;  // the timer's rate, and so the logic's
constexpr std::chrono::microseconds tickperiod{1000000 / tickspersecond};

// The timer callback, tickspersecond times a second on the library's timer thread.
void increment_speed_counter();
// One tick of the turn clock (the timer's, or a replayed step's); a reset to
// 0 by the game thread at the same moment is kept.
void advance_turn_clock();
