// SPDX-License-Identifier: GPL-3.0-or-later
// The title menu's key handling, step by step, and its picture.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless.h"
#include "screens/title.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct TitleCase {
    const char* name;
    std::vector<std::string> steps;
    int selected;
    bool begin;
    bool quit;
};

class TitleTest : public ::testing::TestWithParam<TitleCase> {
protected:
    void SetUp() override
    {
        headless_allegro();
        release_input();
        quit = false;
    }
    void TearDown() override
    {
        release_input();
        quit = false;
    }
};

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
    EXPECT_EQ(TitleLoop::quitcondition(), c.begin || c.quit);
}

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

TEST(TitleScreen, EveryEntryStartsOnStartWithKeysMarkedHeld)
{
    headless_allegro();
    TitleLoop::selected = 1;
    TitleLoop::begin = true;
    TitleLoop::upheld = TitleLoop::downheld = TitleLoop::spaceheld = escpressed = false;
    TitleLoop::initialize();
    EXPECT_EQ(TitleLoop::selected, 0);
    EXPECT_FALSE(TitleLoop::begin);
    EXPECT_TRUE(TitleLoop::upheld && TitleLoop::downheld && TitleLoop::spaceheld && escpressed);
}

TEST(TitleScreen, BAsksForTheBestGamesOnAFreshPressUnlessSpaceOrEscActs)
{
    headless_allegro();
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
        quit = false;
        TitleLoop::initialize();
        for (const auto& [keys, b] : c.steps) {
            set_keys(keys);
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

// The title picture for each highlighted item, against the same texts set by
// hand at their places.
TEST(TitleScreen, DrawsTitleAndMenuOnRed)
{
    headless_allegro();
    BITMAP* want = create_bitmap(160, 120);
    const int white = makecol(255, 255, 255), black = makecol(0, 0, 0), grey = makecol(100, 100, 100);
    for (int sel = 0; sel < 2; ++sel) {
        TitleLoop::initialize();
        TitleLoop::selected = sel;
        TitleLoop::draw();
        clear_to_color(want, makecol(255, 0, 0));
        textout_ex(want, font, "Brakmoor", 8, 45, makecol(240, 126, 114), black);
        textout_ex(want, font, "Start", 59, 60, sel == 0 ? grey : white, sel == 0 ? white : black);
        textout_ex(want, font, "Exit", 59, 82, sel == 1 ? grey : white, sel == 1 ? white : black);
        EXPECT_EQ(differing_pixels(buffer, want), 0) << "item " << sel << " highlighted";
    }
    // The highlighted item's background is white over its whole cell row.
    TitleLoop::selected = 0;
    TitleLoop::draw();
    EXPECT_EQ(rgb_at(buffer, 59, 60), rgb(255, 255, 255));
    EXPECT_EQ(rgb_at(buffer, 98, 67), rgb(255, 255, 255));
    EXPECT_EQ(rgb_at(buffer, 0, 0), rgb(255, 0, 0));
    destroy_bitmap(want);
}

}  // namespace
