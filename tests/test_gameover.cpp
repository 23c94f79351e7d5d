// SPDX-License-Identifier: GPL-3.0-or-later
// The game-over screen: its guard time, the key buffer, standard output and
// the summary for each reason.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless.h"
#include "playfield/lists.h"
#include "screens/gameover.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Drives the game-over screen by calling its initialize, logic and draw steps directly. Entry is
// checked through captured standard output and the emptied key buffer, the guard time through
// simulated key presses, and the drawing by comparing buffer with a reference bitmap. Input is
// released before and after each test, since the key state is shared between them.
class GameOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_allegro();
        release_input();
    }
    void TearDown() override { release_input(); }
    static std::string enter()
    {
        testing::internal::CaptureStdout();
        GameOverLoop::initialize();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(GameOverTest, EachEntryWritesGameoverWithoutALineEnd)
{
    EXPECT_EQ(enter(), "GAMEOVER");
    EXPECT_EQ(enter(), "GAMEOVER");
}

TEST_F(GameOverTest, KeysOfTheFirstThirtyStepsAndThoseWaitingOnEntryAreThrownAway)
{
    simulate_keypress('a');
    enter();
    EXPECT_FALSE(keypressed());
    for (int step = 1; step <= 30; ++step) {
        simulate_keypress('a');
        GameOverLoop::logic();
        ASSERT_FALSE(GameOverLoop::quitcondition()) << "ended at step " << step;
        ASSERT_FALSE(keypressed());
    }
    // Step 31 is past the guard, but ending still takes a waiting key; the one pressed next ends
    // the screen on step 32.
    GameOverLoop::logic();
    EXPECT_FALSE(GameOverLoop::quitcondition()) << "no key waiting at step 31";
    simulate_keypress(27);  // Esc is a key like any other here
    GameOverLoop::logic();
    EXPECT_TRUE(GameOverLoop::quitcondition());
}

// The summary for each reason, against the recorded screenshots, with the
// figures of the game the screenshots were made from.
TEST_F(GameOverTest, TheSummaryShowsTheFiguresAndNamesTheReason)
{
    const struct {
        bool murder;
        const char* picture;
    } cases[] = {{false, "docs/screen-gameover.png"}, {true, "tests/data/screens/gameover-murder.png"}};
    for (const auto& c : cases) {
        kills = 312;
        empire = 164;
        maxempire = 180;
        deathbymurder = c.murder;
        GameOverLoop::draw();
        EXPECT_TRUE(canvas_shows(c.picture)) << (c.murder ? "murder" : "shrinkage");
    }
    deathbymurder = false;
}

}  // namespace
