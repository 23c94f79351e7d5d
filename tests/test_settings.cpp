// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: its choices read back, its place in the XDG directories,
// whole-or-nothing writing, and every kind of damage giving one warning line
// and no choices.
#include "headless.h"
#include "platform/savefile.h"
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(2);
        _exit(f() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    ASSERT_TRUE(write_settings(dir, c, warning)) << warning;
    EXPECT_EQ(file(), "[brakmoor]\ndisplay = window\nscale = 5\nlow_power = yes\nrecord = no\nvolume = 0\nmute = yes\n");
    EXPECT_EQ(entries(true), std::vector<std::string>{"settings.cfg"});
    const Choices back = read_settings(settingsfile(dir), warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(back.display, DisplayMode::window);
    EXPECT_EQ(back.scale, 5);
    EXPECT_EQ(back.lowpower, true);
    EXPECT_EQ(back.record, false);
    EXPECT_EQ(back.volume, 0);
    EXPECT_EQ(back.mute, true);

    Choices some;  // only what was chosen is written
    some.scale = 3;
    some.record = true;
    ASSERT_TRUE(write_settings(dir, some, warning)) << warning;
    EXPECT_EQ(file(), "[brakmoor]\nscale = 3\nrecord = yes\n");
}

TEST_F(SettingsTest, AFileWrittenByHandKeepsWhatItNamesAndNothingElse)
{
    put("# my choices\n[brakmoor]\nlow_power = no\n\ndisplay = desktop\nrecord = yes\nvolume = 100\nmute = no\n");
    std::string warning;
    const Choices c = read_settings(settingsfile(dir), warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(c.display, DisplayMode::desktop);
    EXPECT_EQ(c.lowpower, false);
    EXPECT_EQ(c.record, true);
    EXPECT_EQ(c.volume, 100);
    EXPECT_EQ(c.mute, false);
    EXPECT_FALSE(c.scale);
    EXPECT_FALSE(read_settings(root + "/none/settings.cfg", warning).display);
    EXPECT_EQ(warning, "") << "a missing file is no damage";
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

TEST_F(SettingsTest, DamageOfAnyKindGivesOneLineAndNoChoices)
{
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"[brakmoor]\ndisplay = huge\n", "display = 'huge' is not fullscreen, desktop or window"},
        {"[brakmoor]\ndisplay = window\nscale = 0\n", "scale = '0' is not a whole number from 1 to 100"},
        {"[brakmoor]\nscale = 4x\n", "scale = '4x' is not a whole number from 1 to 100"},
        {"[brakmoor]\nlow_power = maybe\n", "low_power = 'maybe' is not yes or no"},
        {"[brakmoor]\nrecord = 1\n", "record = '1' is not yes or no"},
        {"[brakmoor]\nvolume = 101\n", "volume = '101' is not a whole number from 0 to 100"},
        {"[brakmoor]\nvolume = 50%\n", "volume = '50%' is not a whole number from 0 to 100"},
        {"[brakmoor]\nmute = on\n", "mute = 'on' is not yes or no"},
        {"[brakmoor]\ndisplay = window\nspeed = 11\n", "unknown entry 'speed'"},
        {"display = window\n", "entry 'display' outside the [brakmoor] section"},
        {"[graphics]\ndisplay = window\n", "unknown section [graphics]"},
        {"\x7f" "ELF\x02\x01\x01\xff\xfe garbage\n\x01\x02 = \x03\n", "entry"},
    };
    for (const auto& c : cases) {
        put(c.text);
        std::string warning;
        const Choices got = read_settings(settingsfile(dir), warning);
        EXPECT_FALSE(got.display || got.scale || got.lowpower || got.volume || got.mute) << c.text;
        EXPECT_NE(warning.find(c.why), std::string::npos) << warning;
        EXPECT_EQ(warning.rfind("brakmoor: ignored the settings file " + settingsfile(dir) + ": ", 0), 0u) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
    }
}

TEST_F(SettingsTest, ADirectoryOrAnUnreadableFileInItsPlaceIsIgnored)
{
    mkdir(dir.c_str(), 0755);
    mkdir(settingsfile(dir).c_str(), 0755);
    std::string warning;
    EXPECT_FALSE(read_settings(settingsfile(dir), warning).display);
    EXPECT_EQ(warning, "brakmoor: ignored the settings file " + settingsfile(dir) + ": it is a directory; using the defaults");
    Choices c;
    c.display = DisplayMode::window;
    EXPECT_FALSE(write_settings(dir, c, warning));
    EXPECT_NE(warning.find("cannot save the settings in " + dir), std::string::npos);

    rmdir(settingsfile(dir).c_str());
    put("[brakmoor]\ndisplay = window\n");
    chmod(settingsfile(dir).c_str(), 0);
    const std::string path = settingsfile(dir);
    EXPECT_TRUE(as_unprivileged([&] {
        std::string w;
        const Choices got = read_settings(path, w);
        return !got.display && w == "brakmoor: ignored the settings file " + path + ": Permission denied; using the defaults";
    }));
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
        return !write_settings(d, c, w) && w == "brakmoor: cannot save the settings in " + d + ": Permission denied";
    }));
    EXPECT_EQ(file(), "[brakmoor]\ndisplay = desktop\n");
    EXPECT_EQ(entries(true), std::vector<std::string>{"settings.cfg"});
}

TEST_F(SettingsTest, AFileOverItsBoundIsIgnoredUnread)
{
    put("");
    ASSERT_EQ(truncate(settingsfile(dir).c_str(), 1L << 30), 0);  // a sparse gibibyte
    std::string warning;
    EXPECT_FALSE(read_settings(settingsfile(dir), warning).display);
    EXPECT_EQ(warning, "brakmoor: ignored the settings file " + settingsfile(dir) +
                           ": it holds more than 64 KiB; using the defaults");
    put("[brakmoor]\n" + std::string(60 * 1024, '#') + "\ndisplay = window\n");  // within it
    EXPECT_EQ(read_settings(settingsfile(dir), warning).display, DisplayMode::window);
    EXPECT_EQ(warning, "");
}

// What the library's reader passed over in silence.
TEST_F(SettingsTest, AByteOrderMarkARepeatedEntryAndANamelessOneAreEachSaidOrHarmless)
{
    const struct {
        const char* text;
        std::optional<DisplayMode> display;
        std::string warning;  // after the path
    } cases[] = {
        {"\xEF\xBB\xBF[brakmoor]\ndisplay = window\n", DisplayMode::window, ""},
        {"[brakmoor]\ndisplay = desktop\nscale = 2\ndisplay = window\n", DisplayMode::desktop,
         " names display more than once; the first one counts"},
        {"[brakmoor]\ndisplay = desktop\n= window\n", std::nullopt,
         ": a line with no name before its '='; using the defaults"},
    };
    for (const auto& c : cases) {
        put(c.text);
        std::string warning;
        EXPECT_EQ(read_settings(settingsfile(dir), warning).display, c.display) << c.text;
        const std::string prefix = c.display ? "brakmoor: the settings file " : "brakmoor: ignored the settings file ";
        EXPECT_EQ(warning, c.warning.empty() ? "" : prefix + settingsfile(dir) + c.warning) << c.text;
    }
}

TEST_F(SettingsTest, AMissingHomeIsNotMade)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const std::string xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (root + "/gone").c_str(), 1);
    std::string warning;
    const bool saved = write_settings(settingsdir(), Choices{}, warning);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    EXPECT_FALSE(saved);
    EXPECT_EQ(warning, "brakmoor: cannot save the settings in " + root + "/gone/.config/brakmoor: No such file or directory");
    struct stat st {};
    EXPECT_NE(stat((root + "/gone").c_str(), &st), 0);
}

// A temporary file left by a writer that is gone is swept; one whose writer
// still holds it, and every other file, stay.
TEST_F(SettingsTest, TheSweepTakesOnlyTemporaryFilesWhoseWriterIsGone)
{
    put("[brakmoor]\n");
    const std::string stale = dir + "/.settings.cfg.brakmoor-tmp-a1B2c3";
    const std::string held = dir + "/.settings.cfg.brakmoor-tmp-d4E5f6";
    const std::vector<std::string> others = {"settings.cfg.x1Y2z3", ".brakmoor-tmp-g7H8i9", ".notes.brakmoor-tmp-toolong"};
    for (const std::string& name : others)
        std::ofstream(dir + "/" + name) << "mine";
    std::ofstream(stale) << "[brakmoor]\n";
    std::ofstream(held) << "[brakmoor]\n";
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t writer = fork();
    if (writer == 0) {  // a game that is writing: it holds the lock until told
        const int fd = open(held.c_str(), O_RDWR);
        char c = flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    sweep_temporaries(dir);
    (void)!write(done[1], "x", 1);
    waitpid(writer, nullptr, 0);
    std::vector<std::string> want = others;
    want.push_back("settings.cfg");
    want.push_back(".settings.cfg.brakmoor-tmp-d4E5f6");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(true), want);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

}  // namespace
