// SPDX-License-Identifier: GPL-3.0-or-later
// Definitions of the shared flags and counters, and the timer callback that
// feeds the two counters unless the game is paused.
#include "frame/flags.h"

std::atomic<int> speed_count{0};
std::atomic<int> other_count{0};
std::atomic<bool> stepclock{false};
std::atomic<bool> paused{false};
bool lowpower = false;
bool quit = false;
bool leave = false;
int titletimer = 0;
bool finishedtitle = false;
bool dead = false;
bool deathbymurder = false;
bool escpressed = false;
bool pressed[4] = {false, false, false, false};

void increment_speed_counter()
{
    if (paused)
        return;  // the game stands still
    ++speed_count;
    if (!stepclock)
        advance_turn_clock();
}

void advance_turn_clock()
{
    int ticks = ++other_count;
    // Fails, leaving the reset, if the game thread stored 0 in between.
    if (ticks > turnclockmax)
        other_count.compare_exchange_strong(ticks, ticks - turnclockfold);
}
