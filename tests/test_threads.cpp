// SPDX-License-Identifier: GPL-3.0-or-later
// The timer thread and the screen loop together: a second thread plays the
// library's timer, raising the counters as fast as it can while loop<T> runs a
// screen that consumes them.  No tick may be lost between the two threads.
#include "frame/flags.h"
#include "frame/loop.h"
#include "headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr int ticks = 300000;

// Counts its logic steps and runs until the timer thread has finished and
// every tick it made has been consumed.
struct TickScreen {
    static int steps;
    static std::atomic<bool> timerdone;
    static void initialize() { steps = 0; }
    static bool quitcondition() { return timerdone && speed_count == 0; }
    static void logic() { ++steps; }
    static void draw() { clear_to_color(buffer, makecol(0, 0, steps % 256)); }
};
int TickScreen::steps = 0;
std::atomic<bool> TickScreen::timerdone{false};

TEST(TimerThread, EveryTickMadeOnTheTimerThreadIsOneLogicStep)
{
    headless_allegro();
    speed_count = 0;
    other_count = 0;
    TickScreen::timerdone = false;
    std::thread timer([] {
        for (int i = 0; i < ticks; ++i) {
            increment_speed_counter();
            if (i % 100 == 0)
                std::this_thread::yield();  // let the loop drain between bursts
        }
        TickScreen::timerdone = true;
    });
    loop<TickScreen>();
    timer.join();
    EXPECT_EQ(TickScreen::steps, ticks);
    EXPECT_EQ(speed_count, 0);
    EXPECT_EQ(other_count, ticks);
}

}  // namespace
