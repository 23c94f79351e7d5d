// SPDX-License-Identifier: GPL-3.0-or-later
// What a game killed while it wrote leaves behind, and what the next start
// does with it: a leftover replay that is whole gets its name, a cut-off one
// goes, but only once it has stood long enough that no writer anywhere can
// own it; nothing but the game's own temporary names of regular files is
// ever opened or removed.
#include "headless.h"
#include "platform/savefile.h"
#include "platform/settings.h"
#include "screens/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using std::chrono::minutes;

class LeftoversTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override
    {
        headless_allegro();
        char name[] = "/tmp/brakmoor-leftovers.XXXXXX";
        dir = mkdtemp(name);
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf " + dir).c_str()), 0); }

    // Sets the change time of `name` to `age` ago (negative: ahead of now).
    void age(const std::string& name, minutes age) const
    {
        const std::time_t t = std::time(nullptr) - std::chrono::duration_cast<std::chrono::seconds>(age).count();
        const timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/" + name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    }
    void put(const std::string& name, const std::string& text, minutes old) const
    {
        std::ofstream(dir + "/" + name) << text;
        age(name, old);
    }
    std::string text_of(const std::string& name) const
    {
        std::ifstream in(dir + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    found.push_back(e->d_name);
            closedir(d);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

const minutes old = std::chrono::duration_cast<minutes>(leftoverage) + minutes(5);
const minutes young{5};

std::string temporary(const std::string& name, const char* six = "a1B2c3") { return "." + name + ".brakmoor-tmp-" + six; }

TEST_F(LeftoversTest, AWholeLeftoverReplayGetsItsNameAndACutOffOneGoesOnceNoWriterCanOwnThem)
{
    ScriptGame game;
    game.seed = 3;
    game.other_count0 = 12;
    game.steps = {Keys{}, Keys{true, false, false, false, false}, Keys{}};
    const std::string whole = script_json({game}).dump() + "\n";
    const std::string cut = whole.substr(0, whole.size() / 2);
    const std::string two = script_json({game, game}).dump() + "\n";

    struct Case {
        const char* name;  // the replay it was to become
        const std::string& text;
        minutes age;
        const char* after;  // what the folder then holds for it
    };
    const Case cases[] = {
        {"20261218-213004-score-42-size-17-max-30.json", whole, old, "20261218-213004-score-42-size-17-max-30.json"},
        {"20261218-214410-score-3-size-2-max-4-abandoned.json", whole, old,
         "20261218-214410-score-3-size-2-max-4-abandoned-2.json"},  // its name taken meanwhile
        {"20261218-215012-score-118-size-40-max-52-cut-short.json", cut, old, ""},
        {"20261218-220000-score-1-size-1-max-1.json", two, old, ""},  // not a replay of one game
        // Perhaps being written on another machine, whose lock this one may not see.
        {"20261218-221000-score-5-size-5-max-5.json", whole, young, "tmp"},
        {"20261218-222000-score-6-size-6-max-6.json", cut, young, "tmp"},
        {"20261218-223000-score-7-size-7-max-7.json", whole, -young, "tmp"},  // that machine's clock ahead
    };
    std::vector<std::string> want;
    put("20261218-214410-score-3-size-2-max-4-abandoned.json", "another game's", old);
    want.push_back("20261218-214410-score-3-size-2-max-4-abandoned.json");
    for (const Case& c : cases) {
        put(temporary(c.name), c.text, c.age);
        const std::string after = c.after;
        if (after == "tmp")
            want.push_back(temporary(c.name));
        else if (!after.empty())
            want.push_back(after);
    }
    // A settings file's and a player's file with the mark are not replays.
    for (const std::string& other : {temporary("settings.cfg"), temporary("notes.txt", "USERFL")}) {
        put(other, whole, old);
        want.push_back(other);
    }
    std::sort(want.begin(), want.end());

    sweep_replays(dir);
    EXPECT_EQ(names(), want);
    EXPECT_EQ(text_of("20261218-213004-score-42-size-17-max-30.json"), whole);
    EXPECT_EQ(text_of("20261218-214410-score-3-size-2-max-4-abandoned-2.json"), whole);
    EXPECT_EQ(text_of("20261218-214410-score-3-size-2-max-4-abandoned.json"), "another game's");
}

// Every file is old enough: only the lock, the name and the type keep one.
TEST_F(LeftoversTest, OnlyOurOwnTemporaryNamesOfRegularFilesWithNoWriterAreRemovedAndNothingElseIsOpened)
{
    Leftovers settings;
    settings.ours = [](const std::string& name) { return name == "settings.cfg"; };
    const std::string stale = temporary("settings.cfg", "a1B2c3");
    const std::string held = temporary("settings.cfg", "d4E5f6");
    const std::string fifo = temporary("settings.cfg", "FIFO00");
    const std::string link = temporary("settings.cfg", "LINK00");
    const std::vector<std::string> others = {"settings.cfg", "settings.cfg.x1Y2z3", ".brakmoor-tmp-g7H8i9",
                                             ".notes.brakmoor-tmp-toolong", temporary("notes.txt", "USERFL")};
    for (const std::string& name : others)
        put(name, "mine", old);
    put(stale, "[brakmoor]\n", old);
    put(held, "[brakmoor]\n", old);
    ASSERT_EQ(mkfifo((dir + "/" + fifo).c_str(), 0600), 0);
    age(fifo, old);
    const std::string target = dir + "-target";
    std::ofstream(target) << "elsewhere";
    ASSERT_EQ(symlink(target.c_str(), (dir + "/" + link).c_str()), 0);
    age(link, old);

    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t writer = fork();
    if (writer == 0) {  // a game that is writing: it holds the lock until told
        const int fd = open((dir + "/" + held).c_str(), O_RDWR);
        char c = flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    // Every open in the folder, seen as it happens.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_OPEN), 0);
    sweep_temporaries(dir, settings);
    std::set<std::string> opened;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
            if (reinterpret_cast<inotify_event*>(p)->len)
                opened.insert(reinterpret_cast<inotify_event*>(p)->name);
    close(watch);
    (void)!write(done[1], "x", 1);
    waitpid(writer, nullptr, 0);

    std::vector<std::string> want = others;
    for (const std::string& kept : {held, fifo, link})
        want.push_back(kept);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names(), want);
    EXPECT_EQ(opened, (std::set<std::string>{stale, held})) << "the observer saw the two regular files opened";
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "elsewhere");
    std::remove(target.c_str());
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

// A settings file kept elsewhere through a link is written beside its target:
// an old leftover there goes, a young one stays.
TEST_F(LeftoversTest, ALinkedSettingsFileIsSweptBesideItsTarget)
{
    ASSERT_EQ(mkdir((dir + "/dotfiles").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/config").c_str(), 0755), 0);
    put("dotfiles/brakmoor.cfg", "[brakmoor]\n", minutes(120));
    ASSERT_EQ(symlink("../dotfiles/brakmoor.cfg", (dir + "/config/settings.cfg").c_str()), 0);
    put("dotfiles/.brakmoor.cfg.brakmoor-tmp-a1B2c3", "[brakmoor]\nmute = yes\n", minutes(120));
    put("dotfiles/.brakmoor.cfg.brakmoor-tmp-d4E5f6", "[brakmoor]\n", minutes(1));
    put("dotfiles/.other.cfg.brakmoor-tmp-g7H8i9", "[brakmoor]\n", minutes(120));
    sweep_settings(dir + "/config");
    EXPECT_EQ(access((dir + "/dotfiles/.brakmoor.cfg.brakmoor-tmp-a1B2c3").c_str(), F_OK), -1);
    EXPECT_EQ(access((dir + "/dotfiles/.brakmoor.cfg.brakmoor-tmp-d4E5f6").c_str(), F_OK), 0);
    EXPECT_EQ(access((dir + "/dotfiles/.other.cfg.brakmoor-tmp-g7H8i9").c_str(), F_OK), 0);
    EXPECT_EQ(text_of("dotfiles/brakmoor.cfg"), "[brakmoor]\n");
}

}  // namespace
