// The one way out for requests from outside the screens.  The library's own
// handlers call abort() or deadlock when a signal lands while it draws, and
// Xlib's default error handlers run the library's exit hook, which waits on a
// lock the failing thread already holds; these replace them.
#include "platform/shutdown.h"

#include "platform/internals.h"

#include <allegro.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <utility>
#include <unistd.h>

namespace {

// 0: no request; status + 1; or minus the signal that asked.
std::atomic<int> request{0};
static_assert(std::atomic<int>::is_always_lock_free, "the request is set from signal handlers");

void (*leavehook)() = nullptr;

void ask(int code)
{
    int none = 0;
    request.compare_exchange_strong(none, code);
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
    // A second signal of the same kind ends the process at once.
    a.sa_flags = SA_SIGINFO | SA_RESTART | SA_RESETHAND;
    sigemptyset(&a.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&a.sa_mask, sig);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &a, nullptr);
    std::signal(SIGQUIT, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
    on_x_failure(lost_display);
}

void at_leave(void (*hook)()) { leavehook = hook; }

void leave_if_requested()
{
    const int r = request.load();
    if (r == 0)
        return;
    if (leavehook)
        std::exchange(leavehook, nullptr)();
    allegro_exit();
    std::fflush(stdout);
    if (r < 0) {
        std::signal(-r, SIG_DFL);
        std::raise(-r);
    }
    std::exit(r - 1);
}
