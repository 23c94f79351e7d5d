// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: its choices read back, its place in the XDG directories,
// a file damaged as a whole against a bad line that costs only itself, and
// changes merged into the file as it is (links, modes, two games, writes
// handed to a thread and the exit that waits for them).
#include "headless.h"
#include "platform/savefile.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks the settings functions against literal text: put writes a file without write_settings,
// and file reads one without read_settings, so an error made alike in both directions cannot hide.
// The directory is passed in by each test, and only the test of settingsdir touches the
// environment. Problems come back as one line in the warning string, which stays empty when all is
// well. Checks that depend on permissions run in a child process through as_unprivileged.
constexpr uid_t nobody = 65534;

class SettingsTest : public ::testing::Test {
protected:
    std::string root;  // a fresh directory that an unprivileged user may enter
    std::string dir;   // the game's config directory inside it

    void SetUp() override
    {
        headless_allegro();
        char name[] = "/tmp/brakmoor-settings.XXXXXX";
        root = mkdtemp(name);
        chmod(root.c_str(), 0755);
        dir = root + "/brakmoor";
    }
    void TearDown() override { EXPECT_EQ(std::system(("chmod -R u+rwx " + root + " && rm -rf " + root).c_str()), 0); }

    void put(const std::string& text)
    {
        mkdir(dir.c_str(), 0755);
        std::ofstream(settingsfile(dir)) << text;
    }
    std::string file() const
    {
        std::ifstream in(settingsfile(dir));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The folder's files, sorted; with `hidden`, those whose names begin with a dot too.
    std::vector<std::string> entries(bool hidden = false) const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.' || (hidden && std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
                    names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Runs `f` in a child process that, when the tests run as root, has become an
// unprivileged user, since root reads and writes past any permission bits.
// The child's result comes back as its exit status: 0 when `f` held.
template <typename F>
bool as_unprivileged(F f)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first, because a process that has given up root may no longer change it.
        // If either call fails the child exits with 2, which the parent takes as false.
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(2);
        // A failed EXPECT in the child would never reach the parent's results, so `f` must return
        // its verdict. _exit leaves without running the parent's exit handlers a second time.
        _exit(f() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The choices of `c`, one "name=value" each as the file spells it, for comparing in a table.
std::string listed(const Choices& c)
{
    std::string s;
    for (const Choice& e : choicetable())
        if (const std::optional<std::string> v = e.write ? e.write(c) : std::nullopt)
            s += std::string(e.key) + "=" + *v + " ";
    return s;
}

Choices muted(bool yes)
{
    Choices c;
    c.mute = yes;
    return c;
}

TEST_F(SettingsTest, WrittenChoicesReadBackAndLeaveNoTemporaryFile)
{
    Choices c;
    c.display = DisplayMode::window;
    c.scale = 5;
    c.lowpower = true;
    c.record = false;
    c.volume = 0;
    c.mute = true;
    std::string warning;
    ASSERT_TRUE(update_settings(dir, c, warning)) << warning;
    EXPECT_EQ(file(), "[brakmoor]\ndisplay = window\nscale = 5\nlow_power = yes\nrecord = no\nvolume = 0\nmute = yes\n");
    EXPECT_EQ(entries(true), std::vector<std::string>{"settings.cfg"});
    const SettingsRead back = read_settings(settingsfile(dir));
    EXPECT_EQ(back.warnings, std::vector<std::string>{});
    EXPECT_EQ(listed(back.choices), "display=window scale=5 low_power=yes record=no volume=0 mute=yes ");

    Choices some;  // only what changed is written; the rest stays
    some.scale = 3;
    some.record = true;
    ASSERT_TRUE(update_settings(dir, some, warning)) << warning;
    EXPECT_EQ(file(), "[brakmoor]\ndisplay = window\nscale = 3\nlow_power = yes\nrecord = yes\nvolume = 0\nmute = yes\n");
}

TEST_F(SettingsTest, AFileWrittenByHandKeepsWhatItNamesAndNothingElse)
{
    put("# my choices\n[brakmoor]\nlow_power = no\n\ndisplay = desktop\nrecord = yes\nvolume = 100\nmute = no\n");
    const SettingsRead r = read_settings(settingsfile(dir));
    EXPECT_EQ(r.warnings, std::vector<std::string>{});
    EXPECT_EQ(listed(r.choices), "display=desktop low_power=no record=yes volume=100 mute=no ");
    const SettingsRead none = read_settings(root + "/none/settings.cfg");
    EXPECT_EQ(listed(none.choices), "");
    EXPECT_EQ(none.warnings, std::vector<std::string>{}) << "a missing file is no damage";
    EXPECT_FALSE(none.damaged);
}

TEST_F(SettingsTest, TheDirectoryFollowsXdgConfigHomeElseHome)
{
    const std::string xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/ruler", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(settingsdir(), "/cfg/brakmoor");
    setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(settingsdir(), "/home/ruler/.config/brakmoor");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(settingsdir(), "/home/ruler/.config/brakmoor");
    setenv("HOME", "ruler", 1);  // nor a relative home
    EXPECT_EQ(settingsdir(), "");
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

TEST_F(SettingsTest, AFileThatIsNoSettingsFileGivesOneLineAndNoChoices)
{
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"\x7f" "ELF\x02\x01\x01\xff\xfe garbage\n\x01\x02 = \x03\n", "it is not a text file"},
        {"[brakmoor]\ndisplay = window\nmute = yes\x1b[2J\n", "it is not a text file"},
        {"[brakmoor]\ndisplay = desktop\n= window\n", "a line with no name before its '='"},
    };
    for (const auto& c : cases) {
        put(c.text);
        const SettingsRead r = read_settings(settingsfile(dir));
        EXPECT_EQ(listed(r.choices), "") << c.text;
        EXPECT_TRUE(r.damaged) << c.text;
        EXPECT_EQ(r.warnings, std::vector<std::string>{"brakmoor: ignored the settings file " + settingsfile(dir) +
                                                       ": " + c.why + "; using the defaults"});
    }
}

// A bad line costs one line of warning and only itself: the rest of the
// file, the player's display first, still holds.
TEST_F(SettingsTest, ABadLineCostsOnlyItself)
{
    const std::string good = "display = window\nscale = 2\nmute = yes\n";
    const std::string kept = "display=window scale=2 mute=yes ";
    const struct {
        std::string text;
        std::string choices;
        std::string warning;  // after "brakmoor: the settings file PATH: "
    } cases[] = {
        {"[brakmoor]\nvolume = 150\n" + good, kept, "volume = '150' is not a whole number from 0 to 100; its default holds"},
        {"[brakmoor]\n" + good + "volume = 50%\n", kept, "volume = '50%' is not a whole number from 0 to 100; its default holds"},
        {"[brakmoor]\ndisplay = huge\nscale = 2\nmute = yes\n", "scale=2 mute=yes ",
         "display = 'huge' is not fullscreen, desktop or window; its default holds"},
        {"[brakmoor]\ndisplay = window\nscale = 0\nmute = yes\n", "display=window mute=yes ",
         "scale = '0' is not a whole number from 1 to 100; its default holds"},
        {"[brakmoor]\nlow_power = maybe\n" + good, kept, "low_power = 'maybe' is not yes or no; its default holds"},
        {"[brakmoor]\nrecord = 1\n" + good, kept, "record = '1' is not yes or no; its default holds"},
        {"[brakmoor]\ndisplay = window\nscale = 2\nmute = on\n", "display=window scale=2 ",
         "mute = 'on' is not yes or no; its default holds"},
        {"[brakmoor]\nspeed = 11\n" + good, kept, "unknown entry 'speed'; passed over"},
        {"[brakmoor]\nfaster\n" + good, kept, "the line 'faster' is no entry; passed over"},
        {"record = yes\n[brakmoor]\n" + good, kept, "entry 'record' outside the [brakmoor] section; passed over"},
        {"[brakmoor]\n" + good + "[graphics]\ndisplay = desktop\nvolume = 3\n", kept,
         "unknown section [graphics]; passed over with its entries"},
        // What a message quotes from the file is escaped and cut short.
        {"[brakmoor]\n" + good + "volume = " + std::string(60 * 1024, '9') + "\n", kept,
         "volume = '" + std::string(60, '9') + "...' is not a whole number from 0 to 100; its default holds"},
        {"[brakmoor]\n" + good + "volume = \xc2\x9b" "31m\n", kept,
         "volume = '\\u009b31m' is not a whole number from 0 to 100; its default holds"},
    };
    for (const auto& c : cases) {
        put(c.text);
        const SettingsRead r = read_settings(settingsfile(dir));
        EXPECT_FALSE(r.damaged) << c.text;
        EXPECT_EQ(listed(r.choices), c.choices) << c.text;
        EXPECT_EQ(r.warnings, std::vector<std::string>{"brakmoor: the settings file " + settingsfile(dir) + ": " + c.warning})
            << c.text.substr(0, 200);
    }

    // Many bad lines: a few said, and the rest counted.
    std::string many = "[brakmoor]\n" + good;
    for (int i = 0; i < 1000; ++i)
        many += "speed" + std::to_string(i) + " = 1\n";
    put(many);
    const SettingsRead r = read_settings(settingsfile(dir));
    EXPECT_EQ(listed(r.choices), kept);
    ASSERT_EQ(r.warnings.size(), maxwarnings + 1);
    EXPECT_EQ(r.warnings.back(), "brakmoor: the settings file " + settingsfile(dir) + ": " +
                                     std::to_string(1000 - maxwarnings) + " more bad lines passed over");
}

TEST_F(SettingsTest, ADirectoryOrAnUnreadableFileInItsPlaceIsIgnored)
{
    mkdir(dir.c_str(), 0755);
    mkdir(settingsfile(dir).c_str(), 0755);
    const SettingsRead r = read_settings(settingsfile(dir));
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(r.warnings, std::vector<std::string>{"brakmoor: ignored the settings file " + settingsfile(dir) +
                                                   ": it is a directory; using the defaults"});
    std::string warning;
    EXPECT_FALSE(update_settings(dir, muted(true), warning));
    EXPECT_EQ(warning, "brakmoor: cannot save the settings in " + dir + ": the file's place is a directory");

    rmdir(settingsfile(dir).c_str());
    put("[brakmoor]\ndisplay = window\n");
    chmod(settingsfile(dir).c_str(), 0);
    const std::string path = settingsfile(dir);
    EXPECT_TRUE(as_unprivileged([&] {
        const SettingsRead got = read_settings(path);
        return listed(got.choices).empty() && got.damaged &&
               got.warnings == std::vector<std::string>{"brakmoor: ignored the settings file " + path +
                                                        ": Permission denied; using the defaults"};
    }));
}

// A file damaged as a whole is the player's to mend: a change made in play
// leaves it as it is.
TEST_F(SettingsTest, ADamagedFileIsNotRewritten)
{
    for (const std::string text : {"[brakmoor]\n= window\nmute = no\n", "\x01\x02\x03 = \x04\n[brakmoor]\n"}) {
        put(text);
        std::string warning;
        EXPECT_FALSE(update_settings(dir, muted(true), warning));
        EXPECT_EQ(warning.rfind("brakmoor: cannot save the settings in " + dir + ": " + settingsfile(dir) + " is damaged (", 0), 0u)
            << warning;
        EXPECT_EQ(file(), text);
    }
}

TEST_F(SettingsTest, AFailedWriteLeavesTheOldFileAsItWas)
{
    put("[brakmoor]\ndisplay = desktop\n");
    chmod(dir.c_str(), 0555);
    Choices c;
    c.display = DisplayMode::window;
    const std::string d = dir;
    EXPECT_TRUE(as_unprivileged([&] {
        std::string w;
        return !update_settings(d, c, w) && w == "brakmoor: cannot save the settings in " + d + ": Permission denied";
    }));
    EXPECT_EQ(file(), "[brakmoor]\ndisplay = desktop\n");
    EXPECT_EQ(entries(true), std::vector<std::string>{"settings.cfg"});
}

TEST_F(SettingsTest, AFileOverItsBoundIsIgnoredUnreadAndNotRewritten)
{
    put("");
    ASSERT_EQ(truncate(settingsfile(dir).c_str(), 1L << 30), 0);  // a sparse gibibyte
    const SettingsRead r = read_settings(settingsfile(dir));
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(r.warnings, std::vector<std::string>{"brakmoor: ignored the settings file " + settingsfile(dir) +
                                                   ": it holds more than 64 KiB; using the defaults"});
    std::string warning;
    EXPECT_FALSE(update_settings(dir, muted(true), warning));
    EXPECT_EQ(warning, "brakmoor: cannot save the settings in " + dir + ": " + settingsfile(dir) +
                           " cannot be read, or holds more than 64 KiB");
    struct stat st {};
    ASSERT_EQ(stat(settingsfile(dir).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 1L << 30);
    put("[brakmoor]\n" + std::string(60 * 1024, '#') + "\ndisplay = window\n");  // within it
    EXPECT_EQ(listed(read_settings(settingsfile(dir)).choices), "display=window ");
}

// What the library's reader used to pass over in silence.
TEST_F(SettingsTest, AByteOrderMarkIsHarmlessAndARepeatedEntryIsSaid)
{
    put("\xEF\xBB\xBF[brakmoor]\ndisplay = window\n");
    SettingsRead r = read_settings(settingsfile(dir));
    EXPECT_EQ(listed(r.choices), "display=window ");
    EXPECT_EQ(r.warnings, std::vector<std::string>{});
    put("[brakmoor]\ndisplay = desktop\nscale = 2\ndisplay = window\n");
    r = read_settings(settingsfile(dir));
    EXPECT_EQ(listed(r.choices), "display=desktop scale=2 ");
    EXPECT_EQ(r.warnings, std::vector<std::string>{"brakmoor: the settings file " + settingsfile(dir) +
                                                   " names display more than once; the first one counts"});
}

TEST_F(SettingsTest, AMissingHomeIsNotMade)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (root + "/gone").c_str(), 1);
    std::string warning;
    const bool saved = update_settings(settingsdir(), muted(true), warning);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    EXPECT_FALSE(saved);
    EXPECT_EQ(warning, "brakmoor: cannot save the settings in " + root + "/gone/.config/brakmoor: No such file or directory");
    struct stat st {};
    EXPECT_NE(stat((root + "/gone").c_str(), &st), 0);
}

// File names in messages are shown with their control characters escaped.
TEST_F(SettingsTest, APathInAMessageIsEscaped)
{
    const std::string odd = root + "/\x1b[31mred";
    mkdir(odd.c_str(), 0755);
    std::ofstream(settingsfile(odd)) << "[brakmoor]\nvolume = 150\n";
    const std::string shownpath = root + "/\\u001b[31mred/settings.cfg";
    EXPECT_EQ(read_settings(settingsfile(odd)).warnings,
              std::vector<std::string>{"brakmoor: the settings file " + shownpath +
                                       ": volume = '150' is not a whole number from 0 to 100; its default holds"});
    std::string warning;
    EXPECT_FALSE(update_settings(settingsfile(odd), muted(true), warning));  // a file where the folder goes
    EXPECT_EQ(warning, "brakmoor: cannot save the settings in " + shownpath + ": Not a directory");
}

// A change made in play replaces only its entry's value, where the file has
// it, or adds the entry to the [brakmoor] section: nothing else in the file
// changes, whoever wrote it.
TEST_F(SettingsTest, AChangeIsMergedIntoTheFileAsItIs)
{
    Choices windowed;
    windowed.display = DisplayMode::window;
    const struct {
        std::string before;
        Choices changed;
        std::string after;
    } cases[] = {
        {"# my choices\n[brakmoor]\nvolume = 30\n", muted(true), "# my choices\n[brakmoor]\nvolume = 30\nmute = yes\n"},
        {"[brakmoor]\n# quiet\nmute = no\nvolume = 30\n", muted(true), "[brakmoor]\n# quiet\nmute = yes\nvolume = 30\n"},
        {"[brakmoor]\r\n\tmute   =   no  \r\nvolume = 30\r\n", muted(true), "[brakmoor]\r\n\tmute   =   yes  \r\nvolume = 30\r\n"},
        {"[brakmoor]\nmute =\n", muted(true), "[brakmoor]\nmute =yes\n"},
        {"\xEF\xBB\xBF[brakmoor]\nmute = no\n", muted(true), "\xEF\xBB\xBF[brakmoor]\nmute = yes\n"},
        // Unknown and bad entries stay; a bad value of the entry changed is replaced.
        {"[brakmoor]\nspeed = 11\nvolume = 150\nmute = no\n", muted(true), "[brakmoor]\nspeed = 11\nvolume = 150\nmute = yes\n"},
        {"[brakmoor]\ndisplay = huge\n", windowed, "[brakmoor]\ndisplay = window\n"},
        // The entry that counts, the first, is the one changed.
        {"[brakmoor]\ndisplay = desktop\ndisplay = fullscreen\n", windowed, "[brakmoor]\ndisplay = window\ndisplay = fullscreen\n"},
        // A new entry goes at the end of the first [brakmoor] section.
        {"[brakmoor]\nvolume = 30\n\n# the next\n[other]\nmute = no\n", muted(true),
         "[brakmoor]\nvolume = 30\nmute = yes\n\n# the next\n[other]\nmute = no\n"},
        {"[brakmoor]\nvolume = 30", muted(true), "[brakmoor]\nvolume = 30\nmute = yes\n"},
        {"[brakmoor]\n", muted(true), "[brakmoor]\nmute = yes\n"},
        {"# nothing yet", muted(true), "# nothing yet\n[brakmoor]\nmute = yes\n"},
        {"", muted(true), "[brakmoor]\nmute = yes\n"},
        {"[brakmoor]\nmute = yes\n", muted(true), "[brakmoor]\nmute = yes\n"},
    };
    for (const auto& c : cases) {
        put(c.before);
        std::string warning;
        EXPECT_TRUE(update_settings(dir, c.changed, warning)) << warning;
        EXPECT_EQ(file(), c.after) << c.before;
        EXPECT_EQ(entries(true), std::vector<std::string>{"settings.cfg"});
    }
}

// What was written since the game read the file at its start, by hand or by
// another game, is kept: the file is read again for each change.
TEST_F(SettingsTest, EntriesWrittenSinceTheStartAreKept)
{
    put("# mine\n[brakmoor]\nvolume = 30\n");
    const SettingsRead atstart = read_settings(settingsfile(dir));
    EXPECT_EQ(listed(atstart.choices), "volume=30 ");
    std::ofstream(settingsfile(dir), std::ios::app) << "record = yes\ndisplay = window\n";
    std::string warning;
    ASSERT_TRUE(update_settings(dir, muted(true), warning)) << warning;
    EXPECT_EQ(file(), "# mine\n[brakmoor]\nvolume = 30\nrecord = yes\ndisplay = window\nmute = yes\n");
}

// A settings file kept in a folder of dotfiles through a link: the link stays
// and its target, with its mode, takes the change.
TEST_F(SettingsTest, ALinkedFileIsWrittenThroughTheLink)
{
    const std::string dotfiles = root + "/dotfiles";
    mkdir(dotfiles.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    std::ofstream(dotfiles + "/brakmoor.cfg") << "# kept in git\n[brakmoor]\nmute = no\n";
    chmod((dotfiles + "/brakmoor.cfg").c_str(), 0644);
    ASSERT_EQ(symlink("../dotfiles/link.cfg", settingsfile(dir).c_str()), 0);  // a link to a link
    ASSERT_EQ(symlink("brakmoor.cfg", (dotfiles + "/link.cfg").c_str()), 0);
    std::string warning;
    ASSERT_TRUE(update_settings(dir, muted(true), warning)) << warning;
    struct stat st {};
    ASSERT_EQ(lstat(settingsfile(dir).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((dotfiles + "/link.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat((dotfiles + "/brakmoor.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(file(), "# kept in git\n[brakmoor]\nmute = yes\n");
    EXPECT_EQ(entries(true), std::vector<std::string>{"settings.cfg"});
    DIR* d = opendir(dotfiles.c_str());
    std::vector<std::string> there;
    while (const dirent* e = readdir(d))
        there.push_back(e->d_name);
    closedir(d);
    std::sort(there.begin(), there.end());
    EXPECT_EQ(there, (std::vector<std::string>{".", "..", "brakmoor.cfg", "link.cfg"}));

    // A link whose target is not there yet makes it; one that loops is refused.
    ASSERT_EQ(unlink((dotfiles + "/brakmoor.cfg").c_str()), 0);
    ASSERT_TRUE(update_settings(dir, muted(false), warning)) << warning;
    EXPECT_EQ(file(), "[brakmoor]\nmute = no\n");
    ASSERT_EQ(unlink((dotfiles + "/brakmoor.cfg").c_str()), 0);
    ASSERT_EQ(symlink("link.cfg", (dotfiles + "/brakmoor.cfg").c_str()), 0);
    EXPECT_FALSE(update_settings(dir, muted(true), warning));
    EXPECT_EQ(warning, "brakmoor: cannot save the settings in " + dir + ": Too many levels of symbolic links");
}

TEST_F(SettingsTest, ARewrittenFileKeepsItsMode)
{
    put("[brakmoor]\nmute = no\n");
    chmod(settingsfile(dir).c_str(), 0640);
    std::string warning;
    ASSERT_TRUE(update_settings(dir, muted(true), warning)) << warning;
    struct stat st {};
    ASSERT_EQ(stat(settingsfile(dir).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Two games that rewrite the file at once lose neither's change: each reads
// and writes it under the folder's lock.  Each game changes an entry of its
// own many times and checks after each change that the file holds it.
TEST_F(SettingsTest, TwoGamesWritingAtOnceLoseNothing)
{
    put("# shared\n[brakmoor]\n");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    constexpr int rounds = 150;
    const auto game = [&](bool mutes) {
        char c;
        (void)!read(go[0], &c, 1);
        for (int i = 0; i < rounds; ++i) {
            Choices mine;
            if (mutes)
                mine.mute = i % 2 == 0;
            else
                mine.scale = i % 9 + 1;
            std::string warning;
            if (!update_settings(dir, mine, warning))
                _exit(2);
            const SettingsRead r = read_settings(settingsfile(dir));
            if (mutes ? r.choices.mute != mine.mute : r.choices.scale != mine.scale)
                _exit(1);  // the other game wrote over this one's change
        }
        _exit(0);
    };
    pid_t games[2];
    for (int g = 0; g < 2; ++g)
        if ((games[g] = fork()) == 0)
            game(g == 0);
    (void)!write(go[1], "xx", 2);
    for (pid_t pid : games) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    close(go[0]);
    close(go[1]);
    const SettingsRead r = read_settings(settingsfile(dir));
    EXPECT_EQ(listed(r.choices), "scale=" + std::to_string((rounds - 1) % 9 + 1) + " mute=" + ((rounds - 1) % 2 ? "no " : "yes "));
    EXPECT_EQ(file().rfind("# shared\n[brakmoor]\n", 0), 0u);
}

// The folder's lock held by another game, as while its write waits on a slow
// disk: a change handed over in play waits for it and is then merged into
// what that game wrote.
class FolderHeld {
public:
    explicit FolderHeld(const std::string& dir) : fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY)) { flock(fd, LOCK_EX); }
    void release()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    ~FolderHeld() { release(); }

private:
    int fd;
};

TEST_F(SettingsTest, ChangesHandedOverAreWrittenLaterAndTheLastValueCounts)
{
    put("[brakmoor]\n");
    FolderHeld other(dir);
    update_settings_later(dir, muted(true));
    Choices windowed;
    windowed.display = DisplayMode::window;
    update_settings_later(dir, windowed);
    update_settings_later(dir, muted(false));
    EXPECT_FALSE(writes_finish_within(std::chrono::milliseconds(0))) << "a handed write counts as one under way";
    std::ofstream(settingsfile(dir)) << "[brakmoor]\nvolume = 20\n";  // the other game's write
    other.release();
    settings_updated();
    EXPECT_TRUE(writes_finish_within(std::chrono::milliseconds(0)));
    EXPECT_EQ(listed(read_settings(settingsfile(dir)).choices), "display=window volume=20 mute=no ");
}

// The process's exit waits for a change handed over and not yet written.
TEST_F(SettingsTest, TheExitWaitsForAHandedWrite)
{
    put("[brakmoor]\nmute = no\n");
    static int exiting[2];
    int go[2];
    ASSERT_EQ(pipe(exiting), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t game = fork();  // before the lock, which a child would hold too
    if (game == 0) {
        char c;
        (void)!read(go[0], &c, 1);
        update_settings_later(dir, muted(true));
        // Runs before the settings' own exit hook, which was installed first.
        std::atexit([] { (void)!write(exiting[1], "x", 1); });
        std::exit(0);
    }
    FolderHeld other(dir);
    (void)!write(go[1], "x", 1);
    char c = 0;
    ASSERT_EQ(read(exiting[0], &c, 1), 1);  // the game is in its exit
    EXPECT_EQ(file(), "[brakmoor]\nmute = no\n");
    other.release();
    int status = 0;
    waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(file(), "[brakmoor]\nmute = yes\n");
    for (int fd : {exiting[0], exiting[1], go[0], go[1]})
        close(fd);
}

}  // namespace
