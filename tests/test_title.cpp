// SPDX-License-Identifier: GPL-3.0-or-later
// The title menu's key handling, step by step, and its picture.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless.h"
#include "screens/title.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Each case scripts one visit to the menu and the state it must leave. Every string in steps holds
// the letters of the keys down during one logic step, so a letter repeated in the next string is a
// key still held and an empty string is a release. Selected 0 is Start and 1 is Exit.
struct TitleCase {
    const char* name;
    std::vector<std::string> steps;
    int selected;
    bool begin;
    bool quit;
};

class TitleScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_allegro();
        release_input();
        // quit is shared by the whole program and outlives a test, so it is cleared on both sides.
        // TitleLoop's own state is not reset here: each test calls initialize() itself.
        quit = false;
    }
    void TearDown() override
    {
        release_input();
        quit = false;
    }
};

class TitleTest : public TitleScreen, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleTest, KeysActOnFreshPressesOnly)
{
    const TitleCase& c = GetParam();
    TitleLoop::initialize();
    for (const std::string& keys : c.steps) {
        set_keys(keys);
        TitleLoop::logic();
    }
    EXPECT_EQ(TitleLoop::selected, c.selected);
    EXPECT_EQ(TitleLoop::begin, c.begin);
    EXPECT_EQ(quit, c.quit);
    // Holds because no case here presses B, whose request also ends the screen.
    EXPECT_EQ(TitleLoop::quitcondition(), c.begin || c.quit);
}

// Most scripts open with an empty step, since keys already down at the first step count as held.
// "", "U", "", "U" moves 0 to 1 and back to 0, while "", "U", "U", "U" stays at 1. "US" ends at 1
// with quit set, so the move comes before Space acts. The names become test names, which
// googletest wants unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Steps, TitleTest,
    ::testing::Values(
        TitleCase{"NothingPressed", {"", ""}, 0, false, false},
        TitleCase{"UpHeldTogglesOnce", {"", "U", "U", "U"}, 1, false, false},
        TitleCase{"UpAgainAfterRelease", {"", "U", "", "U"}, 0, false, false},
        TitleCase{"DownHeldTogglesOnce", {"", "D", "D"}, 1, false, false},
        TitleCase{"UpAndDownTogetherCancel", {"", "UD"}, 0, false, false},
        TitleCase{"UpThenDown", {"", "U", "", "D"}, 0, false, false},
        TitleCase{"SpaceOnStartBegins", {"", "S"}, 0, true, false},
        TitleCase{"SpaceOnExitQuits", {"", "D", "S"}, 1, false, true},
        TitleCase{"UpWithSpaceActsOnTheNewItem", {"", "US"}, 1, false, true},
        TitleCase{"EscQuits", {"", "E"}, 0, false, true},
        TitleCase{"EscAndSpaceOnStartSetBoth", {"", "ES"}, 0, true, true},
        TitleCase{"KeysHeldFromBeforeDoNothing", {"USDE", "USDE", "USDE"}, 0, false, false},
        TitleCase{"HeldSpaceActsAfterRelease", {"S", "S", "", "S"}, 0, true, false},
        TitleCase{"HeldEscActsAfterRelease", {"E", "", "E"}, 0, false, true}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// Steps the title once for each key state of `steps`.
void run_title(std::initializer_list<const char*> steps)
{
    // No initialize() here, so successive calls continue the same visit and the last key state
    // carries over.
    for (const char* keys : steps) {
        set_keys(keys);
        TitleLoop::logic();
    }
}

TEST_F(TitleScreen, BAsksForTheBestGamesOnAFreshPressUnlessSpaceOrEscActs)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> steps;  // keys, and B down
        bool best;
    };
    const Case cases[] = {
        {"a press", {{"", false}, {"", true}}, true},
        {"held from before, then let go", {{"", true}, {"", true}, {"", false}}, false},
        {"held from before, pressed again", {{"", true}, {"", false}, {"", true}}, true},
        {"with Space on Start", {{"", false}, {"S", true}}, false},
        {"with Esc", {{"", false}, {"E", true}}, false},
    };
    for (const Case& c : cases) {
        // A case with Esc leaves quit set, which would satisfy the next case's quitcondition().
        quit = false;
        TitleLoop::initialize();
        for (const auto& [keys, b] : c.steps) {
            set_keys(keys);
            // B has no letter in these scripts, so it is set directly, after set_keys() and before
            // the step that reads it.
            key[KEY_B] = b;
            TitleLoop::logic();
        }
        EXPECT_EQ(TitleLoop::best, c.best) << c.name;
        EXPECT_EQ(TitleLoop::quitcondition(), c.best || TitleLoop::begin || quit) << c.name;
        EXPECT_EQ(TitleLoop::selected, 0) << c.name;
    }
    key[KEY_B] = 0;
    release_input();
    quit = false;
    TitleLoop::initialize();
    EXPECT_FALSE(TitleLoop::best);
}

// What a visit leaves (Exit highlighted, a game begun) is gone when the title
// is entered again: Space, pressed anew, begins a game.
TEST_F(TitleScreen, EnteredAgainItOffersStartAndWaitsForAFreshPress)
{
    TitleLoop::initialize();
    run_title({"", "D"});
    ASSERT_EQ(TitleLoop::selected, 1);
    TitleLoop::initialize();
    run_title({"", "S"});
    ASSERT_TRUE(TitleLoop::begin) << "Space on entering again takes Start";
    TitleLoop::initialize();
    // begin was true just before, so this fails unless initialize() clears it.
    EXPECT_FALSE(TitleLoop::quitcondition()) << "a begun game is not begun again on entry";
    run_title({"S", "S"});
    EXPECT_FALSE(TitleLoop::quitcondition()) << "Space held from before is no fresh press";
    run_title({"", "S"});
    EXPECT_TRUE(TitleLoop::begin);
    // Had Exit stayed highlighted, Space would have set quit instead.
    EXPECT_FALSE(quit);
}

// The picture for each highlighted item, against the recorded screenshots.
TEST_F(TitleScreen, DrawsTheRecordedPictureForEachItem)
{
    const struct {
        int selected;
        const char* picture;
    } cases[] = {{0, "docs/screen-title.png"}, {1, "tests/data/screens/title-exit.png"}};
    for (const auto& c : cases) {
        TitleLoop::initialize();
        // Set after initialize(), which puts the highlight back on Start. No logic step runs, so
        // no key can move it before the drawing.
        TitleLoop::selected = c.selected;
        TitleLoop::draw();
        EXPECT_TRUE(canvas_shows(c.picture)) << "item " << c.selected << " highlighted";
    }
}

}  // namespace
