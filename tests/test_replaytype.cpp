// SPDX-License-Identifier: GPL-3.0-or-later
// The replay file's type that desktops are given (packaging/brakmoor.xml)
// against what the game writes: every replay it saves opens with the bytes
// the type is known by, and bears a name its glob matches; JSON of another
// shape and other names do not match.
#include "screens/replay.h"
#include "screens/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fnmatch.h>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// Checks the desktop's file type definition against real output. The fixture reads the opening
// bytes and name pattern out of the XML, and both tests use that pair: one on replays freshly
// saved to a temporary directory and on stored golden files, the other on near misses that must
// fail. A file that can't be opened reads as an empty string, which then fails the fixture's setup
// or the prefix check.
std::string whole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The one attribute `name` of the element `element` in the type's file.
std::string attribute(const std::string& xml, const std::string& element, const std::string& name)
{
    // The match holds iterators into `xml`, so the search for a second such element can resume
    // right after the first. A missing attribute gives an empty string; of the XML escapes only
    // &quot; is undone.
    std::smatch m;
    const std::regex tag("<" + element + "\\b[^>]*\\b" + name + "=\"([^\"]*)\"");
    if (!std::regex_search(xml, m, tag))
        return {};
    EXPECT_FALSE(std::regex_search(m.suffix().first, xml.cend(), tag)) << "a second <" << element << ">";
    return std::regex_replace(m[1].str(), std::regex("&quot;"), "\"");
}

class ReplayType : public ::testing::Test {
protected:
    // Declared before `magic` and `glob`, whose initialisers read it: members are initialised in
    // declaration order.
    std::string xml = whole(SOURCE_DIR "/packaging/brakmoor.xml");
    std::string magic = attribute(xml, "match", "value");
    std::string glob = attribute(xml, "glob", "pattern");

    void SetUp() override
    {
        // A plain string at offset 0 is what lets opens_as_replay compare a simple prefix. An
        // empty `magic` would match every text, so it stops the test here.
        ASSERT_EQ(attribute(xml, "match", "type"), "string");
        ASSERT_EQ(attribute(xml, "match", "offset"), "0");
        ASSERT_FALSE(magic.empty());
        ASSERT_FALSE(glob.empty());
    }
    // A text shorter than `magic` compares unequal, so a truncated opening is refused.
    bool opens_as_replay(const std::string& text) const { return text.compare(0, magic.size(), magic) == 0; }
};

TEST_F(ReplayType, EveryReplayTheGameWritesOpensWithTheTypesBytesAndHasANameOfItsGlob)
{
    char name[] = "/tmp/brakmoor-replaytype.XXXXXX";
    // mkdtemp replaces the X's in place, hence the writable array.
    const std::string dir = mkdtemp(name);
    ScriptGame big;
    // The largest 32-bit unsigned value, to try a seed at its widest.
    big.seed = 4294967295u;
    big.other_count0 = 100;
    big.steps = {Keys{}, parse_keys("UDLRE")};
    const struct {
        ScriptGame game;
        std::string name;
    } saved[] = {
        {ScriptGame{}, replayname(0, 0, 1, 1, GameEnd::lost)},
        {big, replayname(1797621004, 4294967295u, 999, 1000, GameEnd::abandoned)},
        {big, replayname(2147483647, 12, 3, 30, GameEnd::cutshort)},
    };
    std::string warning;
    for (const auto& s : saved) {
        // Twice: the second one is numbered.
        ASSERT_TRUE(write_replay(dir, s.name, s.game, warning)) << warning;
        ASSERT_TRUE(write_replay(dir, s.name, s.game, warning)) << warning;
    }
    int files = 0;
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    while (const dirent* e = readdir(d)) {
        const std::string file = e->d_name;
        if (file == "." || file == "..")
            continue;
        ++files;
        EXPECT_TRUE(opens_as_replay(whole(dir + "/" + file))) << file << ": " << whole(dir + "/" + file).substr(0, 40);
        // fnmatch returns 0 for a match.
        EXPECT_EQ(fnmatch(glob.c_str(), file.c_str(), 0), 0) << file << " against " << glob;
    }
    closedir(d);
    // Three games saved twice each: a second save that overwrote the first would leave 3.
    EXPECT_EQ(files, 6);
    for (const char* golden : {"murder", "lost300", "esc", "long", "shrinkage", "backtoback"})
        EXPECT_TRUE(opens_as_replay(whole(std::string(SOURCE_DIR "/tests/golden/") + golden + ".json"))) << golden;
    EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
}

TEST_F(ReplayType, OtherJsonAndOtherNamesAreNotTakenForAReplay)
{
    // Each text misses by one trait, such as a space after the brace, another key first, an outer
    // array or an early end.
    for (const char* text : {"{\"games\":[]}", "{ \"games\": [{\"seed\": 1}] }", "{\"seed\":1,\"games\":[]}",
                             "[{\"games\":[{\"seed\":1}]}]", "{\"game\":[{\"seed\":1}]}", "{\"games\":"})
        EXPECT_FALSE(opens_as_replay(text)) << text;
    for (const char* file : {"replay.json", "scores.json", "20261218-191004-score-1-size-2-max-3.jsonl",
                             "2026-12-18-score-1-size-2-max-3.json", "20261218-191004-score-1-size-2.json",
                             "package.json", "20261218-191004.json"})
        EXPECT_NE(fnmatch(glob.c_str(), file, 0), 0) << file;
}

}  // namespace
