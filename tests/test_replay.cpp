// SPDX-License-Identifier: GPL-3.0-or-later
// Recorded games: a game played through the recording screen, however the
// timer's ticks fall, is written as the replay that reproduces it and played
// back the same whatever the keyboard does, up to where its game ended and
// marked as a replay; a game cut short by an exit request is kept; replay
// names, whole-or-nothing files, the refusal of anything that is not a
// replay of one game, quoting the file only escaped and cut short, and the
// steps kept a byte each.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless.h"
#include "headless/heap.h"
#include "headless/session.h"
#include "platform/shutdown.h"
#include "screens/game.h"
#include "screens/replay.h"
#include "screens/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Plays games by calling the loop types by hand, in the order quitcondition, set_keys, logic, and
// compares what they leave behind with golden scripts and traces. RecordedGameLoop writes its
// replay under a data directory the fixture makes afresh for each test, and PlaybackLoop plays
// whatever the global playback holds. The game, keys, clock and seed source are globals too, so
// they must be set before initialize, and an end state must be copied before another game starts.
// The later tests call the naming, writing and reading functions directly.
unsigned int murderseed() { return 7; }

class ReplayTest : public ::testing::Test {
protected:
    std::string root;
    std::string oldxdg;

    void SetUp() override
    {
        headless_allegro();
        release_input();
        char name[] = "/tmp/brakmoor-replay.XXXXXX";
        root = mkdtemp(name);
        oldxdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", root.c_str(), 1);
    }
    void TearDown() override
    {
        release_input();
        stepclock = false;
        setenv("XDG_DATA_HOME", oldxdg.c_str(), 1);
        EXPECT_EQ(std::system(("rm -rf " + root).c_str()), 0);
    }
    std::vector<std::string> replays() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(replaydir().c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }
    void put(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }
};

// The state at the end of a game, without its place in a trace.
nlohmann::ordered_json final_state() { return game_state(0, 0); }

TEST_F(ReplayTest, ARecordedGameIsWrittenAsTheReplayThatReproducesItAndPlaysBackTheSame)
{
    const ScriptGame golden = read_script("tests/golden/murder.json").front();
    start_game(1, 0, Smell::empty);  // an earlier game, whose smells must not reach the recorded one
    for (int i = 0; i < 200; ++i)
        step_game(Keys{});
    unsigned int (*const clock)() = gameseed;
    gameseed = murderseed;  // the seed the game draws
    other_count = golden.other_count0;
    RecordedGameLoop::initialize();
    EXPECT_EQ(gameseed, murderseed) << "the drawn seed stays the game's source";
    gameseed = clock;
    // The timer's ticks, however many fall between steps, leave the clock to the steps.
    for (std::size_t i = 0; i < golden.steps.size(); ++i) {
        ASSERT_FALSE(RecordedGameLoop::quitcondition()) << "ended early at step " << i;
        for (std::size_t t = 0; t < i % 3; ++t)
            increment_speed_counter();
        set_keys(keys_letters(golden.steps[i]));
        RecordedGameLoop::logic();
    }
    ASSERT_TRUE(RecordedGameLoop::quitcondition());
    EXPECT_FALSE(stepclock) << "after the game the timer drives the clock again";
    const nlohmann::ordered_json played = final_state();

    const std::vector<std::string> names = replays();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("-score-26-size-18-max-22.json"), std::string::npos) << names[0];
    const ScriptGame kept = read_replay(replaydir() + "/" + names[0]);
    EXPECT_EQ(script_json({kept}), script_json({golden})) << "seed, starting clock and every step's keys";

    // As the replay tool runs it, after the played game's smell.
    start_game(kept.seed, kept.other_count0, script_smell(0));
    for (std::size_t i = 0; i < kept.steps.size(); ++i)
        step_game(kept.steps[i]);
    EXPECT_TRUE(final_state() == played) << final_state().dump().substr(0, 150);

    playback = kept;
    PlaybackLoop::initialize();
    std::size_t steps = 0;
    while (!PlaybackLoop::quitcondition()) {
        set_keys(steps % 2 ? "UL" : "DR");  // the keyboard plays no part
        increment_speed_counter();
        PlaybackLoop::logic();
        ++steps;
    }
    EXPECT_EQ(steps, golden.steps.size());
    EXPECT_FALSE(PlaybackLoop::escaped());
    EXPECT_TRUE(final_state() == played) << final_state().dump().substr(0, 150);
}

// The state the recorded trace of golden/NAME.json (a turns or a steps
// trace) shows where its game ended, lost or left with Esc, else its last.
nlohmann::json end_traced_state(const std::string& name)
{
    std::ifstream in("tests/golden/" + name + ".turns.jsonl");
    if (!in)
        in.open("tests/golden/" + name + ".steps.jsonl");
    std::string line;
    nlohmann::json last;
    while (std::getline(in, line)) {
        last = nlohmann::json::parse(line);
        if (last["dead"] == true || last["leave"] == true)
            break;
    }
    return last;
}

// Plays `playback` as --play does, the keyboard's arrows doing nothing; the
// index of the last step played.
int play_back()
{
    PlaybackLoop::initialize();
    int step = -1;
    while (!PlaybackLoop::quitcondition()) {
        set_keys(step % 3 ? "" : "UL");
        increment_speed_counter();
        PlaybackLoop::logic();
        ++step;
    }
    return step;
}

TEST_F(ReplayTest, EveryGoldenRecordingOfOneGamePlaysUntilItsGameEndsAndNoFurther)
{
    std::vector<std::string> played;
    DIR* d = opendir("tests/golden");
    ASSERT_NE(d, nullptr);
    while (dirent* e = readdir(d)) {
        const std::string file = e->d_name;
        if (file.size() < 6 || file.compare(file.size() - 5, 5, ".json") != 0)
            continue;
        const std::string name = file.substr(0, file.size() - 5);
        const std::vector<ScriptGame> games = read_script("tests/golden/" + file);
        if (games.size() != 1)
            continue;  // --play shows one game
        const nlohmann::json want = end_traced_state(name);
        // As recorded, and with steps after its end that a crafted file
        // could add: arrows and a fresh Esc, which must not be played.
        for (int extra : {0, 400}) {
            playback = games.front();
            for (int i = 0; i < extra; ++i)
                playback.steps.push_back(parse_keys(i % 5 == 4 ? "E" : i % 2 ? "U" : "L"));
            const int step = play_back();
            EXPECT_FALSE(PlaybackLoop::escaped());
            const nlohmann::json got = nlohmann::json::parse(game_state(0, step).dump());
            EXPECT_TRUE(want == got) << name << " + " << extra << " steps: the trace ends on "
                                     << want.dump().substr(0, 150) << "\n  --play on "
                                     << got.dump().substr(0, 150);
        }
        played.push_back(name);
    }
    closedir(d);
    for (const char* name : {"lost300", "murder", "esc"})
        EXPECT_NE(std::find(played.begin(), played.end(), name), played.end())
            << name << ": the screenshots' game, a murder and an Esc are among them";
}

// The line the game and the replay tool print after a game that ended before
// its script did; --past-end plays those steps instead.
TEST_F(ReplayTest, StepsAfterTheGamesEndAreLeftUnplayedAndCounted)
{
    struct Case {
        const char* golden;
        int extra;  // idle steps added after the recorded ones
        bool pastend;
        const char* said;
    };
    const Case cases[] = {
        {"murder", 0, false, ""},
        {"murder", 1, false, "the game is lost at step 620; the step after it is not played"},
        {"murder", 400, false, "the game is lost at step 620; the 400 steps after it are not played"},
        {"esc", 0, false, "the game is left with Esc at step 112; the 3 steps after it are not played"},
        {"murder", 400, true, ""},
    };
    for (const Case& c : cases) {
        ScriptGame game = read_script(std::string("tests/golden/") + c.golden + ".json").front();
        for (int i = 0; i < c.extra; ++i)
            game.steps.push_back(Keys{});
        ScriptPlay play(game, script_smell(0), c.pastend);
        while (!play.over())
            play.step();
        EXPECT_EQ(play.unplayed(), c.said) << c.golden << " + " << c.extra;
        EXPECT_EQ(play.played() == game.steps.size(), *c.said == '\0') << c.golden << " + " << c.extra;
        if (c.pastend)
            continue;
        playback = game;
        play_back();
        EXPECT_EQ(PlaybackLoop::unplayed(), c.said) << "--play " << c.golden << " + " << c.extra;
    }
}

TEST_F(ReplayTest, AGameCutShortByAnExitRequestIsKeptUpToItsLastStep)
{
    const pid_t pid = fork();
    if (pid == 0) {  // the close button's request, acted on between two passes
        RecordedGameLoop::initialize();
        for (const char* k : {"", "U", "U", "", "L", "L", ""}) {
            set_keys(k);
            RecordedGameLoop::logic();
        }
        request_exit(0);
        leave_if_requested();
        _exit(3);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::vector<std::string> names = replays();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("-cut-short.json"), std::string::npos) << names[0];
    const ScriptGame kept = read_replay(replaydir() + "/" + names[0]);
    std::string letters;
    for (std::size_t i = 0; i < kept.steps.size(); ++i)
        letters += keys_letters(kept.steps[i]) + ",";
    EXPECT_EQ(letters, ",U,U,,L,L,,");
}

TEST_F(ReplayTest, EscOnTheKeyboardEndsAPlaybackAtOnce)
{
    playback = read_script("tests/golden/murder.json").front();
    PlaybackLoop::initialize();
    for (int i = 0; i < 10; ++i)
        PlaybackLoop::logic();
    set_keys("E");
    EXPECT_TRUE(PlaybackLoop::quitcondition());
    // Tells a playback stopped by the key from one that ran out of steps, since quitcondition is
    // true for both.
    EXPECT_TRUE(PlaybackLoop::escaped());
    EXPECT_FALSE(leave) << "the game itself never saw Esc";
}

TEST_F(ReplayTest, NamesSortByTimeAndShowTheScoreAndHowTheGameEnded)
{
    // Times are written in UTC. 1797621004 is 20805 whole days, which is 18 December 2026, and
    // 69004 seconds, which is 19:10:04.
    EXPECT_EQ(replayname(0, 1, 2, 3, GameEnd::lost), "19700101-000000-score-1-size-2-max-3.json");
    EXPECT_EQ(replayname(1797621004, 42, 17, 30, GameEnd::abandoned),
              "20261218-191004-score-42-size-17-max-30-abandoned.json");
    EXPECT_EQ(replayname(1797621004, 0, 1, 1, GameEnd::cutshort), "20261218-191004-score-0-size-1-max-1-cut-short.json");
    // The fixed-width time leads the name, so plain text order puts the earlier game first
    // although its score is 999 against 0.
    EXPECT_LT(replayname(1797621004, 999, 1, 1, GameEnd::lost), replayname(1797621005, 0, 1, 1, GameEnd::lost));
}

TEST_F(ReplayTest, AReplayIsWrittenWholeUnderAFreeNameOrNotAtAll)
{
    ScriptGame g;
    g.seed = 9;
    g.steps = {Keys{}, parse_keys("UE")};
    std::string warning;
    const std::string name = "20261218-213004-score-0-size-1-max-1.json";
    ASSERT_TRUE(write_replay(replaydir(), name, g, warning)) << warning;
    ASSERT_TRUE(write_replay(replaydir(), name, g, warning)) << warning;
    std::vector<std::string> names = replays();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"20261218-213004-score-0-size-1-max-1-2.json", name}));
    EXPECT_EQ(script_json({read_replay(replaydir() + "/" + name)}), script_json({g}));

    put(root + "/file", "");
    EXPECT_FALSE(write_replay(root + "/file/replays", name, g, warning));
    EXPECT_EQ(warning, "brakmoor: cannot save the replay in " + root +
                           "/file/replays: Not a directory; the game goes on");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "", 1);
    EXPECT_FALSE(write_replay(replaydir(), name, g, warning));
    EXPECT_EQ(warning, "brakmoor: cannot save the replay in the data directory: neither XDG_DATA_HOME nor "
                       "HOME is an absolute path; the game goes on");
}

// Games on two displays sharing a folder, ended in the same second, each
// write their replay under the same name at the same moment.
TEST_F(ReplayTest, TwoGamesSavingTogetherKeepBothReplays)
{
    ScriptGame g;
    g.seed = 9;
    g.steps = {parse_keys("UE")};
    const std::string name = "20261218-213004-score-0-size-1-max-1.json";
    const std::vector<std::string> both = {"20261218-213004-score-0-size-1-max-1-2.json", name};
    for (int round = 1; round <= 20; ++round) {
        const std::string dir = root + "/round" + std::to_string(round);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t writers[2];
        for (pid_t& w : writers) {
            w = fork();
            if (w == 0) {
                close(go[1]);
                char c;
                (void)!read(go[0], &c, 1);  // the end of the pipe starts both at once
                std::string warning;
                _exit(write_replay(dir, name, g, warning) ? 0 : 1);
            }
        }
        close(go[0]);
        close(go[1]);
        for (pid_t w : writers) {
            int status = 0;
            waitpid(w, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        std::vector<std::string> names;  // every file, temporary ones too
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names, both) << "round " << round;
        for (const std::string& n : both)
            EXPECT_EQ(script_json({read_replay(dir + "/" + n)}), script_json({g})) << n;
    }
}

TEST_F(ReplayTest, TheFolderFollowsXdgDataHomeElseHome)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/ruler", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(replaydir(), "/data/brakmoor/replays");
    // A relative path is passed over in favour of HOME, as if the variable were not set.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(replaydir(), "/home/ruler/.local/share/brakmoor/replays");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(replaydir(), "/home/ruler/.local/share/brakmoor/replays");
    setenv("HOME", home.c_str(), 1);
}

TEST_F(ReplayTest, AnythingButAReplayOfOneGameIsRefusedNamingTheFault)
{
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"", "not JSON"},
        {"{\"games\": [{\"seed\": 1, \"other_count0\": 0, \"steps\": [\"Q\"]}]}", "unknown key letter 'Q'"},
        {"{\"games\": [{\"seed\": 1, \"steps\": []}]}", "missing field \"other_count0\""},
        {"{\"games\": [{\"seed\": -1, \"other_count0\": 0, \"steps\": []}]}", "\"seed\" must be a whole number"},
        {"{\"games\": []}", "a replay holds one game, not 0"},
        {"{\"games\": [{\"seed\": 1, \"other_count0\": 0, \"steps\": []}, "
         "{\"seed\": 2, \"other_count0\": 0, \"steps\": []}]}",
         "a replay holds one game, not 2"},
    };
    const std::string path = root + "/bad.json";
    for (const auto& c : cases) {
        put(path, c.text);
        try {
            read_replay(path);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    // A file is read up to the bound and refused unread past it.
    const std::pair<std::size_t, const char*> sizes[] = {{largestscript, "not JSON"},
                                                          {largestscript + 1, "of at most 64 MiB"}};
    for (const auto& [size, fault] : sizes) {
        put(path, "");
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
        try {
            read_replay(path);
            ADD_FAILURE() << "accepted a file of " << size << " bytes";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << size << ": " << e.what();
        }
    }
    EXPECT_THROW(read_replay(root), std::invalid_argument) << "a directory";
    EXPECT_THROW(read_replay(root + "/none.json"), std::invalid_argument);
}

// Under AddressSanitizer the address space cannot be limited: its shadow takes terabytes.
#ifndef __SANITIZE_ADDRESS__
TEST_F(ReplayTest, MemoryRunningOutWhileAReplayIsReadIsARefusal)
{
    if (!address_space_limit_holds())
        GTEST_SKIP() << "an address-space limit does not hold here";
    // 10 million steps, 30 MB, left with Esc at the second.
    const std::string path = root + "/big.json";
    {
        std::ofstream out(path);
        out << R"({"games":[{"seed":1,"other_count0":0,"steps":["","E")";
        for (int i = 2; i < 10000000; ++i)
            out << R"(,"")";
        out << "]}]}";
    }
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    const auto size = static_cast<rlim_t>(st.st_size);
    // The address space in use now and `room` beside it: less than the file
    // (its reading fails), or the file and little more (its steps' do).
    const auto read_in = [&](rlim_t room) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t most = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + room;
        const rlimit limit{most, most};
        setrlimit(RLIMIT_AS, &limit);
        try {
            read_replay(path);
        } catch (const std::invalid_argument& e) {
            std::_Exit(std::string(e.what()) == "cannot read " + path + ": out of memory" ? 0 : 2);
        }
        std::_Exit(1);
    };
    EXPECT_EXIT(read_in(size / 2), ::testing::ExitedWithCode(0), "") << "no room for the file";
    EXPECT_EXIT(read_in(size + size / 16), ::testing::ExitedWithCode(0), "") << "no room for its steps";
}
#endif

TEST_F(ReplayTest, APlaybackIsMarkedInTheTopRightCornerOfTheGameScreen)
{
    ASSERT_TRUE(headless_allegro(SOURCE_DIR "/bmp/tilemap.bmp"));
    playback = read_script("tests/golden/murder.json").front();
    PlaybackLoop::initialize();
    for (int i = 0; i < 100; ++i)
        PlaybackLoop::logic();
    GameLoop::draw();
    BITMAP* game = create_bitmap(screenwidth, screenheight);
    blit(buffer, game, 0, 0, 0, 0, screenwidth, screenheight);
    PlaybackLoop::draw();
    int right = 0, bottom = 0, left = screenwidth, differing = 0;
    for (int y = 0; y < screenheight; ++y)
        for (int x = 0; x < screenwidth; ++x)
            if (rgb_at(buffer, x, y) != rgb_at(game, x, y)) {
                ++differing;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    destroy_bitmap(game);
    EXPECT_GT(differing, 10) << "the mark is seen";
    EXPECT_GE(left, screenwidth - 12) << "and only in the top right corner";
    EXPECT_LE(bottom, 10);
    EXPECT_EQ(rgb_at(buffer, 152, 4), rgb(255, 255, 255)) << "a white triangle";
    EXPECT_EQ(rgb_at(buffer, 155, 1), rgb(0, 0, 0)) << "on black";
}

TEST(Script, WhateverTheJsonLibraryThrowsIsARefusalNamingTheFault)
{
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {R"({"games":[{"seed":1e400,"other_count0":0,"steps":[]}]})", "number overflow parsing '1e400'"},
        {R"({"games":[{"seed":1,"other_count0":-1e400,"steps":[]}]})", "number overflow parsing '-1e400'"},
        {R"({"games":[{"seed":1,"other_count0":0,"steps":[],"later":1E309}]})", "'1E309'"},
        {R"({"games":[{"seed":1,"other_count0":0,"steps":["",1e400]}]})", "out of range"},
        {R"({"games":[],"x":{"y":[-1E309]}})", "out of range"},
        {"{\"games\":[{\"seed\":1,\"other_count0\":0,\"steps\":[\"\xff\"]}]}", "is not JSON"},
        {R"({"games":[{"seed":1,"other_count0":0,"steps":["\ud800"]}]})", "is not JSON"},
        {R"({"games":[{"seed":"1","other_count0":0,"steps":[]}]})", "must be a whole number"},
    };
    for (const auto& c : cases) {
        try {
            parse_script(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << c.text << ": " << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.text << ": not a refusal: " << e.what();
        }
    }
    // A trace line, as the replay tool's --check reads it.
    EXPECT_THROW(parse_json(R"({"kills":1e400})"), std::invalid_argument);
}

// A script is read as a stream: the first fault of its JSON is named wherever
// it lies, nothing after the document's end is taken, and no token or run of
// brackets and spaces grows past longestrun, whatever the rest holds.
TEST(Script, AScriptIsRefusedAtTheFaultOfItsJsonFirstThenOfItsShape)
{
    const std::string game = R"({"games":[{"seed":1,"other_count0":0,"steps":["E"]}]})";
    const auto many = [](const std::string& item, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out += item;
        return out;
    };
    const std::string nul(1, '\0');
    const std::size_t n = 100000;  // a DOM of this many objects in a list took seconds
    const struct {
        std::string text;
        std::string fault;
    } cases[] = {
        {game + nul + "garbage", "the script goes on after its end: a NUL byte at byte 54"},
        {game + nul, "the script goes on after its end: a NUL byte at byte 54"},
        {game + "\n" + game, "the script goes on after its end: [json.exception.parse_error.101]"},
        {game + " x", "the script goes on after its end: "},
        {R"({"games":[{"seed":1,)" + nul + R"("other_count0":0,"steps":[]}]})", "the script is not JSON: a NUL byte at byte 21"},
        // Faults of the JSON come first, however far into the text.
        {R"({"games":[],"x":[)" + many(R"({"a":1},)", n) + R"({}],"y":1e400})", "number overflow parsing '1e400'"},
        {R"({"games":[)" + many(R"({"seed":1},)", n) + R"({}]} x)", "the script goes on after its end"},
        // Then the shape, in one pass that keeps no game once a fault is found.
        {R"({"games":[)" + many(R"({"seed":1},)", n) + R"({}]})", R"(game 0: missing field "other_count0")"},
        {R"({"games":[],"x":[)" + many(R"({"a":[0,"Q"]},)", n) + "{}]}", R"(the script has an unknown field "x")"},
        {"[" + many(R"("QQ",0,)", n) + "0]", R"(the script needs a "games" list)"},
        {R"({"games":[{"seed":1,"other_count0":0,"steps":[]},7]})", "game 1: a game must be an object, not 7"},
        {R"({"games":[[]]})", "game 0: a game must be an object, not a list"},
        {R"({"games":[{"seed":{},"other_count0":0,"steps":[]}]})", R"("seed" must be a whole number from 0 to 4294967295, not an object)"},
        // A run of longestrun bytes from one token's start to the next (here
        // the string and its "}") is read; one more is not.
        {R"({"games":[],"x":")" + std::string(longestrun - 3, 'Q') + R"("})", R"(the script has an unknown field "x")"},
        {R"({"games":[],"x":")" + std::string(longestrun - 2, 'Q') + R"("})",
         "the script holds more than 4 MiB from the start of one string, number or word to the next, from byte 17"},
        {R"({"games":[],"x":1)" + std::string(longestrun, '0') + "}", "holds more than 4 MiB from the start of one"},
        {R"({"games":[)" + many("{},", longestrun / 3 + 1) + "{}]}", "4 MiB from the start of one string, number or word to the next, from byte 2"},
        {"[" + many("[],", longestrun / 3 + 1) + "[]]", "4 MiB from the start of one string, number or word to the next, from byte 1"},
        {R"({"games":[])" + std::string(longestrun, ' ') + "}", "4 MiB from the start of one string, number or word to the next, from byte 2"},
    };
    for (const auto& c : cases) {
        try {
            parse_script(c.text);
            ADD_FAILURE() << "accepted " << shown(c.text);
        } catch (const std::invalid_argument& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.fault), std::string::npos) << shown(c.text) << ": " << what.substr(0, 300);
            EXPECT_LT(what.size(), 400u) << what.substr(0, 300);
        }
    }
    // A trace line is read the same way.
    EXPECT_THROW(parse_json(R"({"kills":1})" + nul + "x"), std::invalid_argument);
    EXPECT_EQ(parse_json(R"({"kills":1})")["kills"], 1);
}

TEST(Script, ASeedOrClockOfMinusZeroIsZero)
{
    const ScriptGame g = parse_script(R"({"games":[{"seed":-0,"other_count0":-0,"steps":["U"]}]})").front();
    EXPECT_EQ(g.seed, 0u);
    EXPECT_EQ(g.other_count0, 0);
    EXPECT_EQ(keys_letters(g.steps[0]), "U");
    for (const char* number : {"-0.0", "0.0", "-1", "-0e0"}) {
        const std::string text = std::string(R"({"games":[{"seed":)") + number + R"(,"other_count0":0,"steps":[]}]})";
        EXPECT_THROW(parse_script(text), std::invalid_argument) << number << " is not a whole number as written";
    }
}

// Every byte of `text` a terminal would act on: C0 controls and DEL.
bool has_control_bytes(const std::string& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7f'; });
}

TEST(Script, ARefusalQuotesTheFileEscapedAndCutShort)
{
    const std::string escapes = "\x1b[2J\x1b]0;title\x07";
    const std::string huge(1 << 20, 'Q');
    const struct {
        std::string text;
        const char* fault;
    } cases[] = {
        {R"({"games":[{"seed":1,"other_count0":0,"steps":["\u001b[2J\u001b]0;title\u0007"]}]})",
         R"(in "\u001b[2J\u001b]0;title\u0007")"},
        {R"({"games":[{"seed":1,"other_count0":0,"steps":[")" + huge + R"("]}]})", "unknown key letter 'Q'"},
        {R"({"games":[{"seed":1,"other_count0":0,"steps":[],")" + escapes + R"(":1}]})", "is not JSON"},
        {R"({"games":[{"seed":1,"other_count0":0,"steps":[],"\u001b[2J":1}]})", R"(unknown field "\u001b[2J")"},
        {R"({"games":[{"seed":")" + huge + R"(","other_count0":0,"steps":[]}]})", "must be a whole number"},
        {R"({"games":[{"seed":1,"other_count0":0,"steps":[")" + huge, "is not JSON"},
        {R"({"games":[{"seed":1)" + std::string(1 << 20, '0') + "e400}]}", "out of range"},
        {R"({"games":[{"seed":1,"seed":2,"other_count0":0,"steps":[]}]})", R"(repeats the field "seed")"},
    };
    for (const auto& c : cases) {
        try {
            parse_script(c.text);
            ADD_FAILURE() << "accepted " << c.text.substr(0, 80);
        } catch (const std::invalid_argument& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.fault), std::string::npos) << what.substr(0, 300);
            EXPECT_FALSE(has_control_bytes(what)) << shown(what);
            EXPECT_LT(what.size(), 400u) << what.substr(0, 300);
        }
    }
    const std::pair<std::string, std::string> quoted[] = {
        {"plain text, é and ✓", "plain text, é and ✓"},
        {escapes, "\\u001b[2J\\u001b]0;title\\u0007"},
        {"\x7f\xc2\x9b", "\\u007f\\u009b"},  // DEL and the 8-bit CSI
        {"\xff\xc3", "\\xff\\xc3"},           // not UTF-8
        {std::string(shownchars, 'a'), std::string(shownchars, 'a')},
        {std::string(shownchars + 1, 'a'), std::string(shownchars, 'a') + "..."},
        {std::string(shownchars + 1, '\n'), [] {
             std::string s;
             for (std::size_t i = 0; i < shownchars; ++i)
                 s += "\\u000a";
             return s + "...";
         }()},
    };
    for (const auto& [text, want] : quoted)
        EXPECT_EQ(shown(text), want);
}

TEST(Script, AScriptKeepsItsStepsAByteEachAndEveryKeyOfThem)
{
    Steps steps;
    std::string letters[32];
    for (int bits = 0; bits < 32; ++bits) {
        for (int k = 0; k < 5; ++k)
            if (bits & (1 << k))
                letters[bits] += "UDLRE"[k];
        steps.push_back(parse_keys(letters[bits]));
    }
    ScriptGame g;
    g.steps = steps;
    const ScriptGame back = parse_script(script_json({g}).dump()).front();
    ASSERT_EQ(back.steps.size(), 32u);
    for (int bits = 0; bits < 32; ++bits) {
        EXPECT_EQ(keys_letters(steps[bits]), letters[bits]);
        EXPECT_EQ(keys_letters(back.steps[bits]), letters[bits]);
    }

    // A million steps held after reading take about a megabyte: their file's
    // list of strings never stands whole in memory.
    constexpr std::size_t n = 1000000;
    std::string text = R"({"games":[{"seed":1,"other_count0":0,"steps":[)";
    for (std::size_t i = 0; i < n; ++i)
        text += i % 3 ? "\"\"," : "\"UR\",";
    text += "\"\"]}]}";
    const std::size_t before = live_heap_bytes();
    const std::vector<ScriptGame> games = parse_script(text);
    const std::size_t held = live_heap_bytes() - before;
    ASSERT_EQ(games.front().steps.size(), n + 1);
    EXPECT_EQ(keys_letters(games.front().steps[n - 1]), "UR");
    EXPECT_LT(held, 2 * n) << "bytes held for " << n << " steps";
}

}  // namespace
