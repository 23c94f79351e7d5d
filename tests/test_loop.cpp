// SPDX-License-Identifier: GPL-3.0-or-later
// The screen loop: owed steps, draws and presents per pass, and how owed
// ticks carry from one screen to the next.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/loop.h"
#include "headless.h"
#include "platform/desktop.h"
#include "screens/game.h"
#include "screens/gameover.h"
#include "screens/intro.h"

#include <gtest/gtest.h>
#include <chrono>
#include <thread>

namespace {

// A screen that counts its calls, quits after `quitafter` logic steps and,
// to stand in for the timer, owes `feed` new ticks after every draw.
struct CountingScreen {
    static int inits, logics, draws, quitafter, feed;
    static void reset(int quit_after, int feed_per_draw)
    {
        inits = logics = draws = 0;
        quitafter = quit_after;
        feed = feed_per_draw;
    }
    static void initialize() { ++inits; }
    static bool quitcondition() { return logics >= quitafter; }
    static void logic() { ++logics; }
    static void draw()
    {
        ++draws;
        clear_to_color(buffer, makecol(draws, 50, 60));
        speed_count += feed;
    }
};
int CountingScreen::inits, CountingScreen::logics, CountingScreen::draws;
int CountingScreen::quitafter, CountingScreen::feed;

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_allegro();
        clear_to_color(screen, makecol(0, 0, 0));
    }
};

TEST_F(LoopTest, EveryOwedStepRunsEvenAfterTheQuitConditionHolds)
{
    speed_count = 5;
    CountingScreen::reset(2, 0);
    loop<CountingScreen>();
    EXPECT_EQ(CountingScreen::inits, 1);
    EXPECT_EQ(CountingScreen::logics, 5);
    EXPECT_EQ(CountingScreen::draws, 1);
    EXPECT_EQ(speed_count, 0);
}

TEST_F(LoopTest, OnePassDrawsAndPresentsOnceThenTheNextPassTakesTheNewTicks)
{
    speed_count = 0;
    CountingScreen::reset(2, 1);
    loop<CountingScreen>();
    // Pass 1 draws with nothing owed; passes 2 and 3 take one step each.
    EXPECT_EQ(CountingScreen::logics, 2);
    EXPECT_EQ(CountingScreen::draws, 3);
    // The last draw is what the display shows, stretched over all of it.
    EXPECT_EQ(rgb_at(screen, 0, 0), rgb(3, 50, 60));
    EXPECT_EQ(rgb_at(screen, 639, 479), rgb(3, 50, 60));
    EXPECT_EQ(speed_count, 1);
}

TEST_F(LoopTest, AScreenThatIsDoneOnEntryIsNeitherSteppedNorDrawn)
{
    speed_count = 3;
    CountingScreen::reset(0, 0);
    loop<CountingScreen>();
    EXPECT_EQ(CountingScreen::inits, 1);
    EXPECT_EQ(CountingScreen::logics, 0);
    EXPECT_EQ(CountingScreen::draws, 0);
    EXPECT_EQ(speed_count, 3);
}

TEST_F(LoopTest, OwedTicksCarryIntoTheNextScreenButNotIntoIntroOrGameOver)
{
    speed_count = 0;
    CountingScreen::reset(2, 1);
    loop<CountingScreen>();
    ASSERT_EQ(speed_count, 1);
    CountingScreen::reset(1, 0);
    loop<CountingScreen>();
    EXPECT_EQ(CountingScreen::logics, 1) << "the tick owed by the first screen runs in the second";

    speed_count = 7;
    other_count = 40;
    IntroLoop::initialize();
    EXPECT_EQ(speed_count, 0);
    EXPECT_EQ(other_count, 0);

    speed_count = 7;
    other_count = 40;
    testing::internal::CaptureStdout();
    GameOverLoop::initialize();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(speed_count, 0);
    EXPECT_EQ(other_count, 0);
}

TEST_F(LoopTest, TheTimerCallbackOwesAStepAndAdvancesTheTurnClock)
{
    speed_count = 2;
    other_count = 30;
    increment_speed_counter();
    EXPECT_EQ(speed_count, 3);
    EXPECT_EQ(other_count, 31);
    paused = true;  // a window without the focus
    increment_speed_counter();
    paused = false;
    EXPECT_EQ(speed_count, 3);
    EXPECT_EQ(other_count, 31);
}

TEST_F(LoopTest, InLowPowerOnlyANewStateIsDrawnAndPresented)
{
    speed_count = 0;
    CountingScreen::reset(5, 0);
    lowpower = true;
    std::thread timer([] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++speed_count;
        }
    });
    loop<CountingScreen>();
    timer.join();
    lowpower = false;
    // The picture on entry, then at most one per step; the busy loop would
    // have drawn thousands of times in the 100 ms.
    EXPECT_EQ(CountingScreen::logics, 5);
    EXPECT_GE(CountingScreen::draws, 2);
    EXPECT_LE(CountingScreen::draws, 6);
    EXPECT_EQ(rgb_at(screen, 639, 479), rgb(CountingScreen::draws, 50, 60)) << "the last state is presented";
}

// Left on the title screen for over a year the clock reaches its limit; past
// it, every value a game could start from still runs a turn at once and
// sweeps as the unlowered count would (both periods divide 35).
TEST_F(LoopTest, TheTurnClockIsLoweredPastItsLimitWithoutChangingAnySweepOrTurn)
{
    static_assert(turnclockmax == 1'050'000'030, "tests/golden/turnclock.sh replays from this value");
    long long unlowered = turnclockmax - 40;
    other_count = turnclockmax - 40;
    for (int tick = 0; tick < 120; ++tick) {
        increment_speed_counter();
        ++unlowered;
        const int clock = other_count;
        ASSERT_GT(clock, turnticks) << "tick " << tick;
        ASSERT_LE(clock, turnclockmax) << "tick " << tick;
        ASSERT_EQ((unlowered - clock) % 35, 0) << "tick " << tick;
        if (unlowered == turnclockmax + 1) {
            EXPECT_EQ(clock, turnperiod);
        }
    }
    speed_count = 0;
}

TEST_F(LoopTest, InLowPowerACanvasDrawnTheSameIsNotPresentedAgain)
{
    clear_to_color(buffer, makecol(10, 20, 30));
    present_canvas_if_changed();
    EXPECT_EQ(rgb_at(screen, 639, 479), rgb(10, 20, 30));
    clear_to_color(screen, makecol(0, 0, 0));  // stands for a present that did not happen
    present_canvas_if_changed();
    EXPECT_EQ(rgb_at(screen, 639, 479), rgb(0, 0, 0)) << "the same canvas was presented again";
    putpixel(buffer, 159, 119, makecol(10, 20, 31));
    present_canvas_if_changed();
    EXPECT_EQ(rgb_at(screen, 0, 0), rgb(10, 20, 30));
    EXPECT_EQ(rgb_at(screen, 639, 479), rgb(10, 20, 31)) << "one changed pixel is enough";
}

}  // namespace
