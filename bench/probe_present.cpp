// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the presents of the program it is linked into.  The link option
// --wrap=stretch_blit routes every call through here; the copy itself is the
// library's own, so the program draws and presents exactly as without it.
#include "probe.h"

#include <allegro.h>
#include <cstdlib>
#include <ctime>

extern "C" void __real_stretch_blit(BITMAP*, BITMAP*, int, int, int, int, int, int, int, int);

void (*probe_each_present)() = nullptr;
void (*probe_extra)(std::FILE*) = nullptr;

namespace {

constexpr long long nspersecond = 1000000000LL;

long long presents = 0;
long long nextline = 0;

}  // namespace

long long probe_now_ns()
{
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * nspersecond + t.tv_nsec;
}

std::FILE* probe_log()
{
    static std::FILE* log = [] {
        const char* path = std::getenv("BRAKMOOR_PROBE_LOG");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return log;
}

extern "C" void __wrap_stretch_blit(BITMAP* s, BITMAP* d, int sx, int sy, int sw, int sh, int dx,
                                    int dy, int dw, int dh)
{
    __real_stretch_blit(s, d, sx, sy, sw, sh, dx, dy, dw, dh);
    if (d != screen)
        return;
    ++presents;
    if (probe_each_present)
        probe_each_present();
    std::FILE* log = probe_log();
    if (!log)
        return;
    const long long now = probe_now_ns();
    if (presents == 1)
        std::fprintf(log, "first_present %lld\n", now);
    if (now >= nextline) {
        nextline = now + nspersecond;
        std::fprintf(log, "at %lld presents %lld", now, presents);
        if (probe_extra)
            probe_extra(log);
        std::fputc('\n', log);
        std::fflush(log);
    }
}
