// Ending the program from outside the screens: a request made anywhere ends
// the process from the screen loop, with the status asked for or by the
// signal that asked, and no further screen starts.
#include "frame/loop.h"
#include "headless.h"
#include "platform/shutdown.h"

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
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
