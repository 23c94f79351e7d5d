// SPDX-License-Identifier: GPL-3.0-or-later
// Watching a recorded game at any pace: + and - step it through 1x, 2x, 4x
// and 8x, which plays the very same steps in fewer ticks of the timer, with
// the pace beside the replay mark; paused, '.' shows exactly one more step,
// the state the replay tool's trace has after it.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/loop.h"
#include "frame/pause.h"
#include "headless.h"
#include "headless/session.h"
#include "screens/replay.h"
#include "screens/runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The playback screen with the timer's ticks fed one per picture, and a
// look at each picture.
struct Watched : PlaybackLoop {
    static int ticks;
    static std::function<void()> look;
    static void draw()
    {
        PlaybackLoop::draw();
        ++ticks;
        ++speed_count;
        if (look)
            look();
    }
};
int Watched::ticks = 0;
std::function<void()> Watched::look;

void tap(int scancode)
{
    keyboard_lowlevel_callback(scancode);
    keyboard_lowlevel_callback(scancode | 0x80);
}

// The state after the first `steps` steps of `game`, as the replay tool traces it.
nlohmann::ordered_json traced(const ScriptGame& game, std::size_t steps)
{
    start_game(game.seed, game.other_count0, Smell::empty);
    for (std::size_t i = 0; i < steps; ++i)
        step_game(game.steps[i]);
    return game_state(0, 0);
}

class PaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_allegro("bmp/tilemap.bmp");
        release_input();
        watch_play_keys();
        playback = read_script("tests/golden/lost300.json").at(0);
        speed_count = 0;
        Watched::ticks = 0;
        Watched::look = nullptr;
    }
    void TearDown() override
    {
        Watched::look = nullptr;
        begin_screen();
        release_input();
        stepclock = false;
        speed_count = 0;
    }
};

TEST_F(PaceTest, EachPacePlaysTheSameStepsInFewerTicks)
{
    const struct {
        int presses;  // of + before the playback (negative: of -)
        int pace;
    } cases[] = {{0, 1}, {-1, 1}, {1, 2}, {2, 4}, {3, 8}, {5, 8}};
    nlohmann::ordered_json atend;
    int ticksat1x = 0;
    std::size_t steps = 0;
    for (const auto& c : cases) {
        for (int i = 0; i < c.presses; ++i)
            tap(i % 2 ? KEY_PLUS_PAD : KEY_EQUALS);
        for (int i = 0; i > c.presses; --i)
            tap(KEY_MINUS);
        Watched::ticks = 0;
        speed_count = 0;
        int seen = 0;
        Watched::look = [&] { seen = playback_pace(); };
        loop<Watched>();
        EXPECT_EQ(seen, c.pace) << c.presses << " presses";
        const nlohmann::ordered_json state = game_state(0, 0);
        if (atend.is_null()) {
            atend = state;
            ticksat1x = Watched::ticks;
            steps = PlaybackLoop::played();
            EXPECT_TRUE(dead) << "lost300 is lost";
        }
        EXPECT_EQ(state, atend) << "at " << c.pace << "x";
        EXPECT_EQ(PlaybackLoop::played(), steps) << "at " << c.pace << "x";
        // A tick each bunch of `pace` steps, and the first picture before any.
        const int bunches = static_cast<int>((PlaybackLoop::played() + c.pace - 1) / c.pace);
        EXPECT_LE(Watched::ticks, bunches + 2) << "at " << c.pace << "x";
        if (c.pace == 8) {
            EXPECT_LT(Watched::ticks * 4, ticksat1x) << "8x in under a quarter of 1x's ticks";
        }
    }
}

TEST_F(PaceTest, ThePaceStandsBesideTheReplayMarkOnlyWhenFaster)
{
    const auto whiteleftofmark = [] {
        int white = 0;
        for (int y = 1; y < 9; ++y)
            for (int x = 130; x < 148; ++x)
                white += rgb_at(buffer, x, y) == rgb(255, 255, 255);
        return white;
    };
    int at1x = -1, at2x = -1;
    Watched::look = [&] {
        if (PlaybackLoop::played() == 10) {
            if (playback_pace() == 1) {
                at1x = whiteleftofmark();
                tap(KEY_EQUALS);
            }
        } else if (playback_pace() == 2 && at2x < 0) {
            at2x = whiteleftofmark();
            key[KEY_ESC] = 1;
        }
    };
    loop<Watched>();
    key[KEY_ESC] = 0;
    EXPECT_EQ(at1x, 0) << "nothing beside the mark at 1x (the golden pictures keep it so)";
    EXPECT_GT(at2x, 10) << "no \"2x\" beside the mark";
}

TEST_F(PaceTest, PausedEachDotShowsExactlyOneMoreStep)
{
    std::vector<std::size_t> shown;  // the steps played at each picture while paused
    std::vector<nlohmann::ordered_json> states;
    int dots = 5;
    Watched::look = [&] {
        if (!paused) {
            if (PlaybackLoop::played() >= 40)
                tap(KEY_P);
            return;
        }
        shown.push_back(PlaybackLoop::played());
        states.push_back(game_state(0, 0));
        if (dots-- > 0)
            tap(dots % 2 ? KEY_STOP : KEY_DEL_PAD);
        else
            key[KEY_ESC] = 1;
    };
    loop<Watched>();
    key[KEY_ESC] = 0;
    ASSERT_EQ(shown.size(), 6u);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i], shown[i - 1] + 1) << "after '.' number " << i;
        EXPECT_EQ(states[i], traced(playback, shown[i])) << "step " << shown[i];
    }
}

}  // namespace
