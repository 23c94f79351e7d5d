// SPDX-License-Identifier: GPL-3.0-or-later
// The best games of a replay folder: ranked by the figures their games
// really reached (the golden traces say which), whatever the files are
// called; each replay played once while it stays the same; what is no
// replay passed over; an empty folder told how to record.
#include "headless.h"
#include "screens/best.h"
#include "screens/bestscreen.h"
#include "screens/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string whole(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last line of a golden trace that is at `step`, or the last line.
nlohmann::json trace_line(const std::string& trace, long step = -1)
{
    std::istringstream in(whole(trace));
    nlohmann::json found;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        if (step < 0 || j["step"] == step)
            found = j;
    }
    return found;
}

GameFigures traced(const nlohmann::json& j, GameEnd end)
{
    GameFigures f;
    f.score = j["kills"];
    f.size = j["empire"];
    f.largest = j["maxempire"];
    f.end = end;
    return f;
}

std::string figures(const GameFigures& f)
{
    return std::to_string(f.score) + " " + std::to_string(f.size) + " " + std::to_string(f.largest) + " " +
           endname(f.end);
}

class BestTest : public ::testing::Test {
protected:
    std::string root, dir, index;
    // Name in the folder, and the figures the game's trace ends on.
    std::vector<std::pair<std::string, GameFigures>> expected;

    void SetUp() override
    {
        char name[] = "/tmp/brakmoor-best.XXXXXX";
        root = mkdtemp(name);
        dir = root + "/replays";
        index = root + "/cache/best.json";
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        const std::string g = "tests/golden/";
        put("long.json", whole(g + "long.json"));
        put("lost300.json", whole(g + "lost300.json"));
        put("shrinkage.json", whole(g + "shrinkage.json"));
        put("murder.json", whole(g + "murder.json"));
        // A low score under a name that claims the highest.
        put("20990101-000000-score-9999-size-9999-max-9999.json", whole(g + "esc.json"));
        // Cut short at a step the trace shows, before the murder.
        const nlohmann::json cut = trace_line(g + "murder.turns.jsonl", 310);
        ASSERT_FALSE(cut.is_null());
        ScriptGame m = read_script(g + "murder.json").front();
        ScriptGame shorter = m;
        shorter.steps.clear();
        for (std::size_t i = 0; i <= 310; ++i)
            shorter.steps.push_back(m.steps[i]);
        put("20261218-210000-score-26-size-18-max-22-cut-short.json", script_json({shorter}).dump());
        put("backtoback.json", whole(g + "backtoback.json"));  // three games: no replay
        expected = {
            {"long.json", traced(trace_line(g + "long.turns.jsonl"), GameEnd::abandoned)},
            {"lost300.json", traced(trace_line(g + "lost300.turns.jsonl"), GameEnd::lost)},
            {"shrinkage.json", traced(trace_line(g + "shrinkage.turns.jsonl"), GameEnd::lost)},
            {"murder.json", traced(trace_line(g + "murder.turns.jsonl"), GameEnd::lost)},
            {"20261218-210000-score-26-size-18-max-22-cut-short.json", traced(cut, GameEnd::cutshort)},
            {"20990101-000000-score-9999-size-9999-max-9999.json",
             traced(trace_line(g + "esc.steps.jsonl"), GameEnd::abandoned)},
        };
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf " + root).c_str()), 0); }
    void put(const std::string& name, const std::string& text) const { std::ofstream(dir + "/" + name) << text; }
    // Sets a file's modification time.
    void stamp(const std::string& name, std::time_t when) const
    {
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/" + name).c_str(), times, 0), 0);
    }
    std::vector<std::string> ranked(const BestListing& l) const
    {
        std::vector<std::string> names;
        for (const ReplayEntry& e : l.best)
            names.push_back(e.file.name + ": " + figures(e.figures));
        return names;
    }
    std::vector<std::string> wanted() const
    {
        std::vector<std::string> names;
        for (const auto& [name, f] : expected)
            names.push_back(name + ": " + figures(f));
        return names;
    }
    BestListing listed()
    {
        std::string warning;
        BestListing l = list_best(dir, index, warning);
        EXPECT_EQ(warning, "");
        return l;
    }
};

TEST_F(BestTest, TheListIsInOrderOfTheRealScoresWhateverTheNamesSay)
{
    const BestListing l = listed();
    EXPECT_EQ(l.error, 0);
    EXPECT_EQ(l.files, 7u);
    EXPECT_EQ(l.read, 7u);
    EXPECT_EQ(ranked(l), wanted());
    std::vector<std::string> refused;
    for (const auto& [name, e] : l.entries)
        if (!e.refusal.empty())
            refused.push_back(e.refusal);
    EXPECT_EQ(refused, std::vector<std::string>{dir + "/backtoback.json: a replay holds one game, not 3"});
}

TEST_F(BestTest, EqualScoresGoByTheLargestSizeThenTheEarlierGame)
{
    for (const char* name : {"b.json", "c.json"})
        put(name, whole("tests/golden/murder.json"));
    stamp("b.json", 2000000000);
    stamp("c.json", 1900000000);
    stamp("murder.json", 1950000000);
    const BestListing l = listed();
    ASSERT_GE(l.best.size(), 7u);
    // shrinkage scores one more than murder; the three murders by their times.
    EXPECT_EQ(l.best[2].file.name, "shrinkage.json");
    EXPECT_EQ(l.best[3].file.name, "c.json");
    EXPECT_EQ(l.best[4].file.name, "murder.json");
    EXPECT_EQ(l.best[5].file.name, "b.json");
    // A name that is not UTF-8 is listed too, though no index entry can match it.
    put("\xff.json", whole("tests/golden/long.json"));
    EXPECT_EQ(listed().best[1].file.name, "\xff.json");  // the same game as long.json, later
    EXPECT_EQ(listed().read, 1u);
    for (int i = 0; i < 12; ++i)
        put("more" + std::to_string(i) + ".json", whole("tests/golden/esc.json"));
    EXPECT_EQ(listed().best.size(), bestshown);
}

TEST_F(BestTest, EachReplayIsPlayedOnceWhileItStaysTheSame)
{
    stamp("lost300.json", 1800000000);
    ASSERT_EQ(listed().read, 7u);
    const BestListing again = listed();
    EXPECT_EQ(again.read, 0u);
    EXPECT_EQ(ranked(again), wanted());

    // Other bytes of the same length and time: the index's figures still stand.
    const std::string text = whole(dir + "/lost300.json");
    put("lost300.json", std::string(text.size(), 'x'));
    stamp("lost300.json", 1800000000);
    EXPECT_EQ(listed().read, 0u);
    EXPECT_EQ(ranked(listed()), wanted());
    // A new time: read again, and now it is no replay.
    stamp("lost300.json", 1800000001);
    const BestListing changed = listed();
    EXPECT_EQ(changed.read, 1u);
    EXPECT_FALSE(changed.entries.at("lost300.json").refusal.empty());
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(ranked(changed), wanted());

    // A file gone leaves the index; a damaged index is rebuilt.
    ASSERT_EQ(unlink((dir + "/long.json").c_str()), 0);
    EXPECT_EQ(listed().read, 0u);
    EXPECT_EQ(read_index(index).count("long.json"), 0u);
    for (const std::string& damage : {std::string("garbage\n"), whole(index).substr(0, whole(index).size() - 9)}) {
        std::ofstream(index) << damage;
        EXPECT_EQ(listed().read, 6u) << damage.substr(0, 20);
        EXPECT_EQ(listed().read, 0u);
    }
}

TEST_F(BestTest, TheReportHasARowForEachGameAndAnEmptyFolderSaysHowToRecord)
{
    const char* const tz = std::getenv("TZ");
    const std::string oldtz = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    stamp("lost300.json", 1797629400);  // 2026-12-18 21:30 UTC
    const std::string report = best_report(listed(), dir);
    std::istringstream rows(report);
    std::string heading, first, second;
    std::getline(rows, heading);
    std::getline(rows, first);
    std::getline(rows, second);
    EXPECT_EQ(heading, "rank  score  size   max  ended      played            file");
    EXPECT_EQ(second, "   2    312   164   180  lost       2026-12-18 21:30  lost300.json");
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 7);
    tz ? setenv("TZ", oldtz.c_str(), 1) : unsetenv("TZ");
    tzset();

    ASSERT_EQ(mkdir((root + "/empty").c_str(), 0700), 0);
    for (const std::string& empty : {root + "/none", root + "/empty"}) {
        std::string warning;
        const std::string told = best_report(list_best(empty, "", warning), empty);
        EXPECT_NE(told.find("--record"), std::string::npos) << told;
        EXPECT_NE(told.find("record = yes"), std::string::npos) << told;
    }
}

// The screen: its list read by a process of its own, then indexed; the keys.
TEST_F(BestTest, TheScreenReadsTheFolderAsideThenChoosesWithTheArrowsAndSpace)
{
    headless_allegro();
    release_input();
    const std::string data = root + "/data", cache = root + "/cache";
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((data + "/brakmoor").c_str(), 0700), 0);
    ASSERT_EQ(rename(dir.c_str(), (data + "/brakmoor/replays").c_str()), 0);
    const char* const olddata = std::getenv("XDG_DATA_HOME");
    const char* const oldcache = std::getenv("XDG_CACHE_HOME");
    const std::string keptdata = olddata ? olddata : "", keptcache = oldcache ? oldcache : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);

    // Steps with the keys `down` down (U, D, S, E), each after a step with none.
    const auto press = [](const std::string& down) {
        set_keys("");
        BestLoop::logic();
        set_keys(down);
        BestLoop::logic();
    };
    BestLoop::selected = 0;
    BestLoop::initialize();
    EXPECT_TRUE(BestLoop::reading());
    while (BestLoop::reading()) {
        press("");
        usleep(1000);
    }
    EXPECT_EQ(read_index(cache + "/brakmoor/best.json").size(), 7u);
    press("D");
    press("D");
    press("U");
    EXPECT_FALSE(BestLoop::quitcondition());
    press("S");
    EXPECT_TRUE(BestLoop::quitcondition());
    EXPECT_EQ(BestLoop::chosen(), "lost300.json");

    // Back from the game: the index holds the folder, the row stays.
    BestLoop::initialize();
    EXPECT_FALSE(BestLoop::reading());
    set_keys("S");  // held from before: nothing
    BestLoop::logic();
    EXPECT_FALSE(BestLoop::quitcondition());
    press("U");
    press("U");  // from the first row to the last
    press("S");
    EXPECT_EQ(BestLoop::chosen(), expected.back().first);
    BestLoop::initialize();
    press("E");
    EXPECT_TRUE(BestLoop::quitcondition());
    EXPECT_EQ(BestLoop::chosen(), "");

    // Left while it reads: what came is kept whole, and the next visit reads the rest.
    const std::string more = whole("tests/golden/long.json");
    for (int i = 0; i < 100; ++i)
        std::ofstream(data + "/brakmoor/replays/more" + std::to_string(i) + ".json") << more;
    BestLoop::initialize();
    EXPECT_TRUE(BestLoop::reading());
    press("");
    BestLoop::finish();
    EXPECT_FALSE(BestLoop::reading());
    const std::size_t kept = read_index(cache + "/brakmoor/best.json").size();
    EXPECT_GE(kept, 7u);
    BestLoop::initialize();
    EXPECT_EQ(BestLoop::reading(), kept < 107u);
    while (BestLoop::reading()) {
        press("");
        usleep(1000);
    }
    EXPECT_EQ(read_index(cache + "/brakmoor/best.json").size(), 107u);
    release_input();
    olddata ? setenv("XDG_DATA_HOME", keptdata.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldcache ? setenv("XDG_CACHE_HOME", keptcache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
}

}  // namespace
