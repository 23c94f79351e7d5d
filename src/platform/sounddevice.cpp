// SPDX-License-Identifier: GPL-3.0-or-later
// Watching the sound device through ALSA's error reports: they come from the
// driver's thread, which holds the library's locks, so the sound is switched
// off later, from the main thread.
#include "platform/sounddevice.h"

#include <alsa/asoundlib.h>
#include <allegro.h>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace {

// Reports within one second that mean the device is failing, not stalled once.
constexpr int failingreports = 3;

std::atomic<int> reports{0};
std::atomic<bool> shown{false};
bool silenced = false;

void on_alsa_report(const char* file, int line, const char* function, int err, const char* format, ...)
{
    ++reports;
    if (shown.exchange(true))
        return;
    std::fprintf(stderr, "ALSA lib %s:%d:(%s) ", file, line, function);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    if (err)
        std::fprintf(stderr, ": %s", snd_strerror(err));
    std::fputc('\n', stderr);
}

}  // namespace

void say_if_silent()
{
    const bool silent = !digi_driver || digi_driver->id == DIGI_NONE;
    if (silent && get_config_id("sound", "digi_card", DIGI_AUTODETECT) != DIGI_NONE)
        std::fputs("Brakmoor: no sound device; playing silently\n", stderr);
}

void watch_sound_device()
{
    snd_lib_error_set_handler(on_alsa_report);
}

void check_sound_device(void (*beforeoff)())
{
    using clock = std::chrono::steady_clock;
    static clock::time_point since = clock::now();
    const clock::time_point now = clock::now();
    if (now - since < std::chrono::seconds(1))
        return;
    since = now;
    if (reports.exchange(0) < failingreports || silenced)
        return;
    silenced = true;
    beforeoff();
    remove_sound();
    std::fputs("Brakmoor: the sound device keeps failing; the game goes on silent\n", stderr);
}
