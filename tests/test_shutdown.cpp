// SPDX-License-Identifier: GPL-3.0-or-later
// Ending the program from outside the screens: a request made anywhere ends
// the process from the screen loop, with the status asked for or by the
// signal that asked, and no further screen starts.
#include "frame/loop.h"
#include "headless.h"
#include "platform/savefile.h"
#include "platform/shutdown.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A screen that reports its calls on standard error and, at its first logic
// step, runs `action`.
struct ReportingScreen {
    static void (*action)();
    static int logics;
    static void initialize() { std::fputs("initialize\n", stderr); }
    static bool quitcondition() { return logics >= 100; }
    static void logic()
    {
        std::fprintf(stderr, "logic %d\n", ++logics);
        if (logics == 1)
            action();
    }
    static void draw() { std::fputs("draw\n", stderr); }
};
void (*ReportingScreen::action)();
int ReportingScreen::logics;

// Runs the screen with three steps owed, its first step doing `action`, then
// starts it once more; never returns when the request works.
void run_screen(void (*action)())
{
    headless_allegro();
    install_exit_handlers();
    ReportingScreen::action = action;
    ReportingScreen::logics = 0;
    speed_count = 3;
    loop<ReportingScreen>();
    loop<ReportingScreen>();
}

// Signals sent by another process, as a desktop or a shell sends them.
template <int sig>
void signal_from_elsewhere()
{
    if (fork() == 0) {
        kill(getppid(), sig);
        _exit(0);
    }
    wait(nullptr);
}

// A screen whose first step says so on `ready`, then does `stuck`: the
// library held up for good, as by a frozen X server or a sound device that no
// longer drains.
struct StuckScreen {
    static int ready;
    static void (*stuck)();
    static void initialize() {}
    static bool quitcondition() { return false; }
    static void logic()
    {
        (void)!write(ready, "r", 1);
        stuck();
    }
    static void draw() {}
};
int StuckScreen::ready = -1;
void (*StuckScreen::stuck)();

[[noreturn]] void forever()
{
    for (;;)
        pause();
}

struct Ending {
    int status;      // as waitpid gives it
    double seconds;  // from the signal (or the first step, without one) to the end
    bool ended;      // within 10 s
};

// Runs StuckScreen doing `stuck` in a child, with `hook` run on leaving,
// sends it `sig` (none for 0) once it is stuck, and waits up to 10 s for its end.
Ending end_of_stuck_game(void (*stuck)(), void (*hook)(), int sig)
{
    int ready[2];
    if (pipe(ready) != 0)
        return {0, 0, false};
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        headless_allegro();
        install_exit_handlers();
        at_leave(hook);
        StuckScreen::ready = ready[1];
        StuckScreen::stuck = stuck;
        speed_count = 1;
        loop<StuckScreen>();
        _exit(99);
    }
    close(ready[1]);
    char c = 0;
    const bool inplace = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    using clock = std::chrono::steady_clock;
    const clock::time_point t0 = clock::now();
    if (inplace && sig)
        kill(pid, sig);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock::now() - t0 > std::chrono::seconds(10)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return {status, 10, false};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {status, std::chrono::duration<double>(clock::now() - t0).count(), inplace};
}

// The pass that saw the request finishes (its owed steps and its draw); then
// the process ends before any further pass or screen.
constexpr const char* onepass = "^initialize\nlogic 1\nlogic 2\nlogic 3\ndraw\n$";

}  // namespace

TEST(ShutdownDeathTest, ARequestedStatusEndsTheProcessAfterThePassAndTheFirstRequestWins)
{
    EXPECT_EXIT(run_screen([] { request_exit(5); request_exit(7); }), ::testing::ExitedWithCode(5), onepass);
    EXPECT_EXIT(run_screen([] { request_exit(0); }), ::testing::ExitedWithCode(0), onepass);
}

TEST(ShutdownDeathTest, SignalsFromElsewhereEndTheProcessByTheSameSignal)
{
    EXPECT_EXIT(run_screen(signal_from_elsewhere<SIGTERM>), ::testing::KilledBySignal(SIGTERM), onepass);
    EXPECT_EXIT(run_screen(signal_from_elsewhere<SIGINT>), ::testing::KilledBySignal(SIGINT), onepass);
    EXPECT_EXIT(run_screen(signal_from_elsewhere<SIGHUP>), ::testing::KilledBySignal(SIGHUP), onepass);
}

// A closed terminal sends SIGHUP twice, an impatient player Ctrl+C twice: the
// second must not cut the files the way out writes.
template <int sig>
void signalled_twice()
{
    at_leave([] {
        signal_from_elsewhere<sig>();
        std::fputs("written\n", stderr);
    });
    run_screen(signal_from_elsewhere<sig>);
}

TEST(ShutdownDeathTest, ASignalRepeatedDuringTheWayOutLetsItFinishAndEndsByThatSignal)
{
    constexpr const char* written = "^initialize\nlogic 1\nlogic 2\nlogic 3\ndraw\nwritten\n$";
    EXPECT_EXIT(signalled_twice<SIGTERM>(), ::testing::KilledBySignal(SIGTERM), written);
    EXPECT_EXIT(signalled_twice<SIGINT>(), ::testing::KilledBySignal(SIGINT), written);
    EXPECT_EXIT(signalled_twice<SIGHUP>(), ::testing::KilledBySignal(SIGHUP), written);
}

TEST(ShutdownDeathTest, SigtermFromTheProcessItselfIsTheQuitKeysAndEndsWithStatusZero)
{
    EXPECT_EXIT(run_screen([] { kill(getpid(), SIGTERM); }), ::testing::ExitedWithCode(0), onepass);
}

TEST(ShutdownDeathTest, AClosedStandardStreamIsReopenedBeforeAnythingCanTakeItsPlace)
{
    auto closed_stdout = [] {
        close(STDOUT_FILENO);
        keep_standard_streams();
        const int next = open("/dev/null", O_RDONLY);
        std::_Exit(fcntl(STDOUT_FILENO, F_GETFD) != -1 && next > STDERR_FILENO ? 3 : 4);
    };
    EXPECT_EXIT(closed_stdout(), ::testing::ExitedWithCode(3), "");
}

TEST(ShutdownDeathTest, ABrokenPipeOnlyFailsTheWrite)
{
    auto write_to_closed_pipe = [] {
        int p[2];
        if (pipe(p) != 0)
            std::_Exit(2);
        close(p[0]);
        const bool failed = write(p[1], "GAMEOVER", 8) < 0;
        std::_Exit(failed && errno == EPIPE ? 3 : 4);
    };
    EXPECT_EXIT(run_screen(write_to_closed_pipe), ::testing::ExitedWithCode(3), "");
}

// The watchdog leaves within about a second (0.8 s, with no write of ours
// under way); a busy machine may add to that, a game without it never ends.
TEST(ShutdownTest, ARequestThatTheLibraryHoldsUpEndsTheProcessAnywayWithTheSameStatus)
{
    constexpr double bound = 4;
    const Ending inapass = end_of_stuck_game(forever, nullptr, SIGTERM);
    EXPECT_TRUE(inapass.ended) << "a pass stuck in the library after SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(inapass.status) && WTERMSIG(inapass.status) == SIGTERM) << inapass.status;
    EXPECT_LT(inapass.seconds, bound);

    // The library's own exit stuck: the hook runs where allegro_exit does.
    const Ending leaving = end_of_stuck_game([] {}, [] { forever(); }, SIGINT);
    EXPECT_TRUE(leaving.ended) << "the way out stuck after SIGINT";
    EXPECT_TRUE(WIFSIGNALED(leaving.status) && WTERMSIG(leaving.status) == SIGINT) << leaving.status;
    EXPECT_LT(leaving.seconds, bound);

    const Ending asked = end_of_stuck_game([] { request_exit(3); forever(); }, nullptr, 0);
    EXPECT_TRUE(asked.ended) << "a pass stuck after a request for status 3";
    EXPECT_TRUE(WIFEXITED(asked.status) && WEXITSTATUS(asked.status) == 3) << asked.status;
    EXPECT_LT(asked.seconds, bound);
}

// The write end of a pipe that the way out of a child game reports on.
int report = -1;
constexpr std::chrono::milliseconds slowwrite{2000};  // a slow disk's

// The main thread in a write of ours (a slow disk's fsync) is not the
// library stuck: the watchdog lets it finish, then ends the process as soon
// as the library holds it up again.
TEST(ShutdownTest, AWriteUnderWayIsLetFinishPastTheSecondAndTheStuckLibraryIsLeftRightAfter)
{
    constexpr double bound = 4;
    int reported[2];
    ASSERT_EQ(pipe(reported), 0);
    report = reported[1];
    const Ending slow = end_of_stuck_game([] {}, [] {
        {
            const WriteUnderWay under;
            std::this_thread::sleep_for(slowwrite);
            (void)!write(report, "w", 1);
        }
        forever();
    }, SIGTERM);
    close(reported[1]);
    char c = 0;
    EXPECT_EQ(read(reported[0], &c, 1), 1) << "the write was cut";
    close(reported[0]);
    EXPECT_TRUE(slow.ended) << "the way out stuck after the write";
    EXPECT_TRUE(WIFSIGNALED(slow.status) && WTERMSIG(slow.status) == SIGTERM) << slow.status;
    EXPECT_GE(slow.seconds, 2.0);
    EXPECT_LT(slow.seconds, 2.0 + bound);
}
