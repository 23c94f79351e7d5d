// SPDX-License-Identifier: GPL-3.0-or-later
// Keys of the player's choice: the names a setting may give, the choices
// refused (a key that is already the game's own for something else, or
// chosen twice), and a game played with the chosen keys recorded with the
// very steps of the same game played with the arrows, pause included.
#include "frame/flags.h"
#include "frame/loop.h"
#include "frame/pause.h"
#include "headless.h"
#include "platform/keys.h"
#include "screens/game.h"
#include "screens/replay.h"

#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

TEST(KeyNames, EachNameGivesItsKeyAndNoOtherNameGivesOne)
{
    const struct {
        const char* name;
        int scancode;  // 0 for none
    } cases[] = {
        {"a", KEY_A}, {"w", KEY_W}, {"z", KEY_Z}, {"0", KEY_0}, {"9", KEY_9}, {"pad0", KEY_0_PAD},
        {"pad8", KEY_8_PAD}, {"pad/", KEY_SLASH_PAD}, {"pad*", KEY_ASTERISK}, {"padenter", KEY_ENTER_PAD},
        {"up", KEY_UP}, {"left", KEY_LEFT},
        // The keys a playback's pace takes, the design's own others, and no key.
        {"pad+", 0}, {"pad-", 0}, {"pad.", 0}, {"space", 0}, {"esc", 0}, {"A", 0}, {"aa", 0}, {"", 0},
        {" a", 0}, {"pad10", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_named(c.name).value_or(0), c.scancode) << "'" << c.name << "'";
        if (c.scancode) {
            EXPECT_EQ(key_name(c.scancode), c.name);
        }
    }
}

TEST(ChosenKeys, AKeyThatIsAnotherOwnKeyOrChosenAlreadyIsRefusedAndChangesNothing)
{
    forget_chosen_keys();
    std::string why;
    EXPECT_TRUE(choose_key(GameKey::left, KEY_A, why));
    EXPECT_TRUE(choose_key(GameKey::pause, KEY_P, why)) << "the key itself";
    EXPECT_TRUE(choose_key(GameKey::up, KEY_UP, why)) << "the key itself";
    const struct {
        GameKey k;
        int scancode;
        const char* why;
    } refused[] = {
        {GameKey::down, KEY_A, "a is already chosen for key_left"},
        {GameKey::up, KEY_P, "p is the game's own key for pause"},
        {GameKey::mute, KEY_LEFT, "left is the game's own key for Left"},
        {GameKey::right, KEY_M, "m is the game's own key for mute"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(choose_key(r.k, r.scancode, why)) << r.why;
        EXPECT_EQ(why, r.why);
    }
    EXPECT_EQ(chosen_key_for(KEY_A), KEY_LEFT) << "the first choice counts";
    EXPECT_EQ(chosen_key_for(KEY_P), 0);
    EXPECT_EQ(chosen_key_for(KEY_LEFT), 0);
    forget_chosen_keys();
    EXPECT_EQ(chosen_key_for(KEY_A), 0);
}

// A recorded game played in time, its keys pressed and let go through the
// library's keyboard callback at the passes its plan names, and Esc at the end.
struct Press {
    int pass, scancode;
    bool down;
};
struct Played {
    static inline int pass = 0;
    static inline std::vector<Press> plan;
    static constexpr bool ingame = true;
    static void initialize() { RecordedGameLoop::initialize(); }
    static bool quitcondition()
    {
        increment_speed_counter();
        ++pass;
        // As the library's input thread does: the key state, then the callback.
        for (const Press& p : plan)
            if (p.pass == pass) {
                key[p.scancode] = p.down ? -1 : 0;
                keyboard_lowlevel_callback(p.scancode | (p.down ? 0 : 0x80));
            }
        return RecordedGameLoop::quitcondition();
    }
    static void logic() { RecordedGameLoop::logic(); }
    static void draw() { RecordedGameLoop::draw(); }
};

unsigned int fixedseed() { return 4242; }

std::string whole(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ChosenKeysGame : public ::testing::Test {
protected:
    std::string root, olddata;
    void SetUp() override
    {
        headless_allegro();
        release_input();
        watch_play_keys();
        char name[] = "/tmp/brakmoor-keys.XXXXXX";
        root = mkdtemp(name);
        olddata = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    void TearDown() override
    {
        forget_chosen_keys();
        begin_screen();
        release_input();
        stepclock = false;
        speed_count = 0;
        setenv("XDG_DATA_HOME", olddata.c_str(), 1);
        EXPECT_EQ(std::system(("rm -rf " + root).c_str()), 0);
    }
    // The replay the plan's game writes, with `left`, `up` and `pause` as its keys.
    std::string play(int left, int up, int pause)
    {
        Played::pass = 0;
        Played::plan.clear();
        for (int t = 10; t < 300; t += 40) {
            Played::plan.push_back({t, t % 80 == 10 ? left : up, true});
            Played::plan.push_back({t + 7, t % 80 == 10 ? left : up, false});
        }
        Played::plan.push_back({150, pause, true});
        Played::plan.push_back({151, pause, false});
        Played::plan.push_back({170, pause, true});
        Played::plan.push_back({171, pause, false});
        Played::plan.push_back({320, KEY_ESC, true});
        other_count = 40;
        speed_count = 0;
        loop<Played>();
        key[KEY_ESC] = 0;
        std::string text;
        if (DIR* d = opendir(replaydir().c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') {
                    text = whole(replaydir() + "/" + e->d_name);
                    std::remove((replaydir() + "/" + e->d_name).c_str());
                }
            closedir(d);
        }
        return text;
    }
};

TEST_F(ChosenKeysGame, AGamePlayedWithTheChosenKeysIsRecordedAsWithTheArrows)
{
    unsigned int (*const oldseed)() = gameseed;
    gameseed = fixedseed;
    const std::string witharrows = play(KEY_LEFT, KEY_UP, KEY_P);
    std::string why;
    ASSERT_TRUE(choose_key(GameKey::left, KEY_A, why));
    ASSERT_TRUE(choose_key(GameKey::up, KEY_W, why));
    ASSERT_TRUE(choose_key(GameKey::pause, KEY_X, why));
    const std::string withchosen = play(KEY_A, KEY_W, KEY_X);
    const std::string arrowsagain = play(KEY_LEFT, KEY_UP, KEY_P);
    gameseed = oldseed;
    ASSERT_NE(witharrows.find("\"L\""), std::string::npos) << witharrows;
    ASSERT_NE(witharrows.find("\"U\""), std::string::npos);
    EXPECT_EQ(withchosen, witharrows);
    EXPECT_EQ(arrowsagain, witharrows) << "the arrows still work beside the chosen keys";
}

}  // namespace
