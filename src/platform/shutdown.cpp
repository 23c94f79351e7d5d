// SPDX-License-Identifier: GPL-3.0-or-later
// The one way out for requests from outside the screens.  The library's own
// handlers call abort() or deadlock when a signal lands while it draws, and
// Xlib's default error handlers run the library's exit hook, which waits on a
// lock the failing thread already holds; these replace them.  A watchdog
// thread ends the process when the orderly way out is held up: a frozen X
// server or a sound device that no longer drains blocks the library's calls
// for good.
#include "platform/shutdown.h"

#include "platform/internals.h"
#include "platform/savefile.h"

#include <allegro.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <semaphore.h>
#include <system_error>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {

// 0: no request; status + 1; or minus the signal that asked.
std::atomic<int> request{0};
// Set from signal handlers, so never behind a lock.  On armel the compiler
// cannot know it (its atomics are the kernel's helpers, lock-free when run):
// "sometimes lock-free" is what it can promise there.
static_assert(ATOMIC_INT_LOCK_FREE > 0, "the request is set from signal handlers");

void (*leavehook)() = nullptr;

// The orderly way out takes a few tens of milliseconds, a few hundred on a
// loaded machine; past this it is held up.
constexpr std::chrono::milliseconds orderlybound{800};
// A file of ours being written then (a replay cut short, the settings) is let
// finish, also after a lost display: a slow disk's fsync takes a second or
// two, a loaded one's a few more.  Past this the disk itself is stuck.
constexpr std::chrono::seconds writebound{30};

sem_t asked;                      // posted by the first request, for the watchdog
std::atomic<pid_t> watcher{0};    // the process whose watchdog waits on `asked`

void ask(int code)
{
    int none = 0;
    if (request.compare_exchange_strong(none, code) && watcher.load() == getpid())
        sem_post(&asked);  // async-signal-safe
}

// Ends the process by the signal that request `r` asks for, if any, and
// returns the status left to exit with: the status asked for, or, where the
// kernel ignores the signal (in PID 1 of a PID namespace, such as a container
// without an init), 128 + the signal, as a shell reports one.
int raise_or_status(int r)
{
    if (r >= 0)
        return r - 1;
    std::signal(-r, SIG_DFL);
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, -r);
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
    raise(-r);
    return 128 - r;
}

void watch()
{
    while (sem_wait(&asked) != 0) {
    }
    std::this_thread::sleep_for(orderlybound);
    // Our own write is not the library stuck: it ends, and a cut one is lost.
    writes_finish_within(writebound);
    // What the game wrote last may wait in the buffer; the main thread may
    // hold its lock, stuck in a write of its own.
    if (ftrylockfile(stdout) == 0) {
        fflush_unlocked(stdout);
        funlockfile(stdout);
    }
    _exit(raise_or_status(request.load()));
}

void on_signal(int sig, siginfo_t* info, void*)
{
    // The library's quit keys (Ctrl+Alt+End) send SIGTERM from this process.
    if (sig == SIGTERM && info->si_code <= 0 && info->si_pid == getpid())
        ask(1);
    else
        ask(-sig);
}

// Neither handler may return (Xlib would exit) nor run exit hooks: the
// library's hook waits on a lock this thread may hold.
[[noreturn]] void lost_display(const char* text)
{
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
    // A settings or replay file that the main thread is writing is let
    // finish: cut off, it would leave its temporary file behind.
    writes_finish_within(writebound);
    _exit(1);
}

}  // namespace

void request_exit(int status) { ask(status + 1); }

bool exit_requested() { return request.load() != 0; }

void keep_standard_streams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", O_RDWR);  // takes the lowest free descriptor: fd
}

void install_exit_handlers()
{
    struct sigaction a = {};
    a.sa_sigaction = on_signal;
    // No SA_RESETHAND: a signal repeated during the way out (a closed
    // terminal sends SIGHUP twice, a second Ctrl+C) must not cut the files
    // being written; the watchdog still ends a way out that is held up.
    a.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&a.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&a.sa_mask, sig);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &a, nullptr);
    std::signal(SIGQUIT, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
    on_x_failure(lost_display);
    // One watchdog a process: a forked child has none of its parent's threads.
    if (watcher.load() != getpid()) {
        sem_init(&asked, 0, 0);
        watcher = getpid();
        if (request.load() != 0)
            sem_post(&asked);
        try {
            std::thread(watch).detach();
        } catch (const std::system_error&) {
            // no thread to be had: the orderly way out is the only one
        }
    }
}

void at_leave(void (*hook)()) { leavehook = hook; }

void leave_if_requested()
{
    const int r = request.load();
    if (r == 0)
        return;
    if (leavehook)
        std::exchange(leavehook, nullptr)();
    // Files handed to another thread (the settings) are finished first; the
    // watchdog bounds this wait.
    writes_finish_within(std::chrono::hours(1));
    allegro_exit();
    std::fflush(stdout);
    std::exit(raise_or_status(r));
}
