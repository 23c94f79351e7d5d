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
#include <vector>

namespace {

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
    GameOverLoop::logic();
    EXPECT_FALSE(GameOverLoop::quitcondition()) << "no key waiting at step 31";
    simulate_keypress(27);  // Esc is a key like any other here
    GameOverLoop::logic();
    EXPECT_TRUE(GameOverLoop::quitcondition());
}

struct Text {
    const char* text;
    int x, y;
};

void expect_summary(const std::vector<Text>& reason, const std::string& what)
{
    BITMAP* want = create_bitmap(160, 120);
    const int white = makecol(255, 255, 255);
    clear_to_color(want, makecol(0, 0, 0));
    textout_ex(want, font, "game over", 4, 10, makecol(100, 100, 100), makecol(0, 0, 0));
    const std::vector<Text> fixed = {{"Score", 30, 24}, {"0", 75, 24},  {"Size", 30, 34}, {"3", 75, 34},
                                     {"Max", 30, 44},   {"14", 75, 44}, {"Reason", 4, 54}};
    for (const Text& t : fixed)
        textout_ex(want, font, t.text, t.x, t.y, white, -1);
    for (const Text& t : reason)
        textout_ex(want, font, t.text, t.x, t.y, white, -1);
    EXPECT_EQ(differing_pixels(buffer, want), 0) << what;
    destroy_bitmap(want);
}

TEST_F(GameOverTest, TheSummaryNamesTheReason)
{
    kills = 0;
    empire = 3;
    maxempire = 14;
    deathbymurder = true;
    GameOverLoop::draw();
    expect_summary({{"murdered by soldier", 10, 64}}, "murder");
    deathbymurder = false;
    GameOverLoop::draw();
    expect_summary({{"empire decreased", 10, 64}, {"10 bodies from", 10, 74}, {"max", 10, 84}},
                   "shrinkage");
}

}  // namespace
