// SPDX-License-Identifier: GPL-3.0-or-later
// Pause and mute: what pauses and what resumes, the screen loop standing
// still while paused (no tick counted, no step, the turn clock held), a
// recorded game paused on the way written as if never paused, the sign drawn
// over the picture and never into the canvas, and M kept in the settings.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/loop.h"
#include "frame/music.h"
#include "frame/pause.h"
#include "headless.h"
#include "platform/desktop.h"
#include "platform/settings.h"
#include "playfield/grid.h"
#include "playfield/lists.h"
#include "screens/bestscreen.h"
#include "screens/game.h"
#include "screens/gameover.h"
#include "screens/intro.h"
#include "screens/title.h"
#include "screens/replay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

TEST(PauseState, PInAGameTogglesTheFocusHoldsAndANewScreenEndsOnlyThePlayersPause)
{
    // Events: 'P' P in a game, 'p' P on another screen, '-' the focus lost,
    // '+' the focus back, 'N' a new screen; then whether it is paused after each.
    const struct {
        const char* events;
        const char* paused;
    } cases[] = {
        {"PP", "10"},
        {"ppp", "000"},
        {"PpP", "110"},
        {"-+", "10"},
        {"P-+P", "1110"},  // the focus back does not end the player's pause
        {"-P+", "111"},    // nor does P end the focus's
        {"-PP+", "1110"},
        {"PN", "10"},
        {"-N+", "110"},    // a window without the focus stays paused on the next screen
        {"-pN", "111"},
    };
    for (const auto& c : cases) {
        PauseState s;
        std::string got;
        for (const char* e = c.events; *e; ++e) {
            switch (*e) {
            case 'P': s.press(true); break;
            case 'p': s.press(false); break;
            case '-': s.focus(false); break;
            case '+': s.focus(true); break;
            case 'N': s.newscreen(); break;
            }
            got += s.paused() ? '1' : '0';
        }
        EXPECT_EQ(got, c.paused) << c.events;
    }
}

// A key as the library's input thread reports it: pressed, then released.
void tap(int scancode)
{
    keyboard_lowlevel_callback(scancode);
    keyboard_lowlevel_callback(scancode | 0x80);
}

// What a pass saw: steps run, steps owed, the turn clock.
struct Seen {
    int steps, owed, clock;
    bool paused;
    bool operator==(const Seen& o) const
    {
        return steps == o.steps && owed == o.owed && clock == o.clock && paused == o.paused;
    }
};

// Screen T as the loop runs it with a timer that ticks once before every
// pass (in its quit check) and P pressed before the passes in `presses`;
// it ends after `passes` passes, or when T ends.  `live` counts the passes
// begun unpaused: the time the player plays.
template <typename T, bool game = isgame<T>::value>
struct Driven {
    static constexpr bool ingame = game;
    static inline int pass = 0, passes = 0, steps = 0, live = 0;
    static inline std::vector<int> presses;
    static inline std::vector<Seen> seen;  // before each pass's controls
    static void run(int npasses, std::vector<int> p)
    {
        pass = steps = live = 0;
        passes = npasses;
        presses = std::move(p);
        seen.clear();
        loop<Driven>();
    }
    static void initialize() { T::initialize(); }
    static bool quitcondition()
    {
        increment_speed_counter();
        seen.push_back({steps, speed_count, other_count, paused});
        ++pass;
        live += !paused;
        for (int p : presses)
            if (p == pass)
                tap(KEY_P);
        return pass > passes || T::quitcondition();
    }
    static void logic()
    {
        ++steps;
        T::logic();
    }
    static void draw() { T::draw(); }
};

struct Idle {
    static void initialize() {}
    static bool quitcondition() { return false; }
    static void logic() {}
    static void draw() { clear_to_color(buffer, makecol(20, 40, 60)); }
};

class PauseTest : public ::testing::Test {
protected:
    std::string root;
    std::string oldconfig, olddata;

    void SetUp() override
    {
        headless_allegro();
        release_input();
        watch_play_keys();
        char name[] = "/tmp/brakmoor-pause.XXXXXX";
        root = mkdtemp(name);
        oldconfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        olddata = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        speed_count = 0;
        other_count = 0;
    }
    void TearDown() override
    {
        begin_screen();  // no pause left for the next test
        release_input();
        stepclock = false;
        speed_count = 0;
        setenv("XDG_CONFIG_HOME", oldconfig.c_str(), 1);
        setenv("XDG_DATA_HOME", olddata.c_str(), 1);
        EXPECT_EQ(std::system(("rm -rf " + root).c_str()), 0);
    }
    static std::string whole(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(PauseTest, PausedAGameCountsNoTickRunsNoStepAndHoldsTheTurnClockTillPAgain)
{
    other_count = 3;
    Driven<Idle, true>::run(12, {4, 9});
    const std::vector<Seen>& seen = Driven<Idle, true>::seen;
    ASSERT_EQ(seen.size(), 13u);
    // Passes 1 to 3 run their tick's step; P before pass 4 holds that
    // pass's tick owed, and the timer counts nothing until P before pass 9.
    EXPECT_EQ(seen[3], (Seen{3, 1, 7, false}));
    for (int pass = 5; pass <= 9; ++pass)
        EXPECT_EQ(seen[pass - 1], (Seen{3, 1, 7, true})) << "pass " << pass;
    EXPECT_EQ(seen[9], (Seen{4, 1, 8, false})) << "the owed step ran on resuming, and the timer counts again";
    EXPECT_EQ(seen[12], (Seen{7, 1, 11, false}));
    EXPECT_FALSE(paused);
}

TEST_F(PauseTest, POnAnyOtherScreenChangesNothing)
{
    Driven<Idle, false>::run(8, {3, 4, 6});
    const std::vector<Seen>& seen = Driven<Idle, false>::seen;
    for (int pass = 1; pass <= 8; ++pass)
        EXPECT_EQ(seen[pass], (Seen{pass, 1, pass + 1, false})) << "pass " << pass;
}

// One recorded game as a player plays it in time: Down and Right held in
// turn, then Esc, letting go while the game is paused.
struct ScriptedRecording;
using DrivenRecording = Driven<ScriptedRecording, true>;
struct ScriptedRecording {
    static void initialize() { RecordedGameLoop::initialize(); }
    static bool quitcondition() { return RecordedGameLoop::quitcondition(); }
    static void logic()
    {
        const int t = DrivenRecording::live;
        set_keys(paused ? "" : t >= 200 ? "E" : t % 20 < 5 ? "D" : t % 20 >= 10 && t % 20 < 15 ? "R" : "");
        RecordedGameLoop::logic();
    }
    static void draw() { RecordedGameLoop::draw(); }
};

unsigned int fixedseed() { return 12345; }

TEST_F(PauseTest, AHeldPauseCountsOnceUntilTheKeyIsUp)
{
    // Events: 'd' the key goes down, 'u' it is up, 'p' the library reports
    // Pause (a press, or the keyboard repeating a held one: as a press or as
    // a release, alternately), '.' a pass of a game, after which the pause
    // is looked at.
    static bool keyup = true;
    watch_play_keys([] { return keyup; });
    const struct {
        const char* events;
        const char* paused;
    } cases[] = {
        {"dp.pp.ppp.u.", "1111"},   // held through repeats over several passes
        {"dpu.dpu.", "10"},         // two taps
        {"dp.p.u.dp.pp.u.", "111000"},  // held, let go, pressed and held again
        {"dpppu.", "1"},            // repeats before the first pass
    };
    for (const auto& c : cases) {
        begin_screen();
        std::string got;
        bool down = false;
        for (const char* e = c.events; *e; ++e) {
            switch (*e) {
            case 'd': keyup = false; break;
            case 'u': keyup = true; break;
            case 'p':
                keyboard_lowlevel_callback(KEY_PAUSE | (down ? 0x80 : 0));
                down = !down;
                break;
            case '.':
                play_controls(true);
                got += paused ? '1' : '0';
                break;
            }
        }
        EXPECT_EQ(got, c.paused) << c.events;
    }
    keyup = true;
    play_controls(false);
}

TEST_F(PauseTest, ARecordedGamePausedOnTheWayIsWrittenAsOneNeverPaused)
{
    unsigned int (*const oldseed)() = gameseed;
    gameseed = fixedseed;
    std::vector<std::string> written;
    for (const std::vector<int>& presses : {std::vector<int>{}, std::vector<int>{30, 45, 100, 101, 150, 190}}) {
        other_count = 40;
        speed_count = 0;
        DrivenRecording::run(400, presses);
        EXPECT_TRUE(leave);
        DIR* d = opendir(replaydir().c_str());
        ASSERT_TRUE(d);
        std::string name;
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                name = e->d_name;
        closedir(d);
        ASSERT_NE(name.find("-abandoned.json"), std::string::npos) << name;
        written.push_back(whole(replaydir() + "/" + name));
        EXPECT_EQ(std::system(("rm -rf " + replaydir()).c_str()), 0);
    }
    gameseed = oldseed;
    EXPECT_EQ(written[0], written[1]);
}

TEST_F(PauseTest, TheSignIsDrawnOverThePictureAndNeverIntoTheCanvas)
{
    clear_to_color(buffer, makecol(20, 40, 60));
    BITMAP* drawn = create_bitmap(screenwidth, screenheight);
    blit(buffer, drawn, 0, 0, 0, 0, screenwidth, screenheight);
    paused = true;
    present_canvas();
    paused = false;
    EXPECT_EQ(differing_pixels(buffer, drawn), 0) << "the canvas was drawn on";
    destroy_bitmap(drawn);
    // At 4x: a white frame round black with white text, the picture all round it.
    constexpr int k = 4;
    const int x0 = pausesignx * k, y0 = pausesigny * k, x1 = (pausesignx + pausesignw) * k - 1,
              y1 = (pausesigny + pausesignh) * k - 1;
    EXPECT_TRUE(all_pixels(screen, x0, y0, x1, y0 + k - 1, 255, 255, 255));
    EXPECT_TRUE(all_pixels(screen, x0, y1 - k + 1, x1, y1, 255, 255, 255));
    EXPECT_TRUE(all_pixels(screen, x0 + k, y0 + k, x1 - k, y0 + 4 * k - 1, 0, 0, 0));
    int white = 0;
    for (int y = y0 + 4 * k; y < y1 - 4 * k; ++y)
        for (int x = x0 + 8 * k; x < x1 - 8 * k; ++x)
            white += rgb_at(screen, x, y) == rgb(255, 255, 255);
    EXPECT_GT(white, 100) << "no text in the sign";
    EXPECT_TRUE(all_pixels(screen, 0, 0, screenwidth * k - 1, y0 - 1, 20, 40, 60));
    EXPECT_TRUE(all_pixels(screen, 0, y1 + 1, screenwidth * k - 1, screenheight * k - 1, 20, 40, 60));
    EXPECT_TRUE(all_pixels(screen, 0, y0, x0 - 1, y1, 20, 40, 60));

    present_canvas();
    EXPECT_TRUE(all_pixels(screen, 0, 0, screenwidth * k - 1, screenheight * k - 1, 20, 40, 60)) << "unpaused";
}

TEST_F(PauseTest, TheSignNeverCoversThePlayersFigure)
{
    ASSERT_TRUE(load_tilemap("bmp/tilemap.bmp"));
    GameLoop::initialize();
    constexpr int k = 4;
    int moved = 0;  // the cells where the sign left its first place
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y) {
            player->x = x;
            player->y = y;
            GameLoop::draw();
            paused = true;
            present_canvas();
            paused = false;
            const int px = xmarginl + x * tilesize, py = ymargint + y * tilesize;
            bool covered = false;
            for (int j = 0; j < tilesize * k && !covered; ++j)
                for (int i = 0; i < tilesize * k && !covered; ++i)
                    covered = rgb_at(screen, px * k + i, py * k + j) != rgb_at(buffer, px + i / k, py + j / k);
            EXPECT_FALSE(covered) << "the player's figure at " << x << "," << y;
            const bool below = rgb_at(screen, pausesignx * k, pausesigny * k) == rgb(255, 255, 255) &&
                               rgb_at(screen, (pausesignx + 1) * k, (pausesigny + 1) * k) == rgb(0, 0, 0);
            const bool above = rgb_at(screen, pausesignx2 * k, pausesigny2 * k) == rgb(255, 255, 255) &&
                               rgb_at(screen, (pausesignx2 + 1) * k, (pausesigny2 + 1) * k) == rgb(0, 0, 0);
            EXPECT_TRUE(below != above) << "one sign, at " << x << "," << y;
            moved += above;
        }
    EXPECT_GT(moved, 0) << "the sign never had to move";
    destroy_bitmap(tilemap);
    tilemap = nullptr;
}

// The sign's place on every screen but the game holds only the screen's
// background: paused there (a window without the focus), it hides no text.
TEST_F(PauseTest, TheSignsPlaceOnEveryOtherScreenHoldsNothing)
{
    const auto blank = [](const char* what) {
        const std::string background = rgb_at(buffer, pausesignx, pausesigny);
        for (int y = pausesigny; y < pausesigny + pausesignh; ++y)
            for (int x = pausesignx; x < pausesignx + pausesignw; ++x)
                if (rgb_at(buffer, x, y) != background) {
                    ADD_FAILURE() << what << ": the sign would hide canvas " << x << "," << y;
                    return;
                }
    };
    IntroLoop::draw();
    blank("the maker's card");
    for (frame = 0; frame < storypages; ++frame) {
        StartingLoop::draw();
        blank(("story page " + std::to_string(frame)).c_str());
    }
    frame = 0;
    for (int s : {0, 1}) {
        TitleLoop::initialize();
        TitleLoop::selected = s;
        TitleLoop::draw();
        blank("the title");
    }
    for (bool murder : {false, true}) {
        deathbymurder = murder;
        GameOverLoop::draw();
        blank("the game-over screen");
    }
    deathbymurder = false;
    paused = true;  // the best games leave out their lines below the list
    BestLoop::initialize();
    while (BestLoop::reading())
        BestLoop::logic();
    BestLoop::draw();
    blank("the best games");
    paused = false;
    BestLoop::finish();
}

TEST_F(PauseTest, InLowPowerTheSameCanvasIsPresentedAgainWhenTheSignComesOrGoes)
{
    clear_to_color(buffer, makecol(20, 40, 60));
    present_canvas();
    present_canvas_if_changed();
    const int sx = (pausesignx + 1) * 4, sy = (pausesigny + 1) * 4;
    ASSERT_EQ(rgb_at(screen, sx, sy), rgb(20, 40, 60));
    paused = true;
    present_canvas_if_changed();
    EXPECT_EQ(rgb_at(screen, sx, sy), rgb(0, 0, 0)) << "the sign came";
    paused = false;
    present_canvas_if_changed();
    EXPECT_EQ(rgb_at(screen, sx, sy), rgb(20, 40, 60)) << "the sign went";
}

TEST_F(PauseTest, MOnAnyScreenMutesAndUnmutesAndIsKeptInTheSettings)
{
    const std::string file = settingsfile(settingsdir());
    set_music_muted(false);
    tap(KEY_M);
    play_controls(false);
    EXPECT_TRUE(music_muted()) << "M on another screen";
    settings_updated();
    EXPECT_EQ(whole(file), "[brakmoor]\nmute = yes\n");
    tap(KEY_M);
    play_controls(true);
    EXPECT_FALSE(music_muted());
    tap(KEY_M);
    play_controls(true);
    EXPECT_TRUE(music_muted());
    settings_updated();  // the file is written off the main thread
    EXPECT_EQ(whole(file), "[brakmoor]\nmute = yes\n");
    tap(KEY_M);
    play_controls(true);
    EXPECT_FALSE(music_muted());
    settings_updated();
    EXPECT_EQ(whole(file), "[brakmoor]\nmute = no\n");
    keyboard_lowlevel_callback(KEY_M);
    keyboard_lowlevel_callback(KEY_M);  // the keyboard repeating a held key
    keyboard_lowlevel_callback(KEY_M | 0x80);
    play_controls(true);
    EXPECT_TRUE(music_muted()) << "a held M counts once";
    set_music_muted(false);
    settings_updated();
}

}  // namespace
