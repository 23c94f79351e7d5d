// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own counters for the measured runs: timer ticks (the timer
// callback is wrapped at install_int_ex), logic steps (the loop calls
// poll_mouse once before every step) and game turns (a step that sets the turn
// clock back).  With BRAKMOOR_PROBE_BOT=1 the bench walker holds the arrow keys
// during games, as a player at the keyboard would.
#include "probe.h"
#include "walker.h"

#include "frame/flags.h"
#include "playfield/lists.h"
#include "screens/game.h"

#include <allegro.h>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>

extern "C" int __real_install_int_ex(void (*proc)(), long speed);
extern "C" int __real_poll_mouse();

namespace {

std::atomic<long long> ticks{0};
void (*gameproc)() = nullptr;
long long steps = 0;
long long turns = 0;
long long games = 0;
bool ingame = false;
bool botplays = false;
bool pending = false;  // a game step has run and its turn clock is not yet checked
int pendingclock = 0;
std::map<int, long long> turngaps;  // turn clock seen by each turn step -> count

void tick()
{
    ++ticks;
    gameproc();
}

// The same seed the game takes from the clock; it also marks a game's start.
unsigned int seed_and_mark()
{
    ingame = true;
    ++games;
    reset_walker(static_cast<std::uint32_t>(probe_now_ns()));
    return static_cast<unsigned int>(std::time(nullptr));
}

// Only a turn sets the clock below the value its step saw.
void check_pending()
{
    if (!pending)
        return;
    pending = false;
    if (other_count < pendingclock) {
        ++turns;
        ++turngaps[pendingclock];
        if (std::FILE* log = probe_log())
            std::fprintf(log, "turn %lld at %lld clock %d steps %lld ticks %lld\n", turns,
                         probe_now_ns(), pendingclock, steps, ticks.load());
    }
    if (dead || leave)
        ingame = false;
}

void extra(std::FILE* log)
{
    std::fprintf(log, " ticks %lld steps %lld owed %d turns %lld games %lld ingame %d", ticks.load(),
                 steps, speed_count.load(), turns, games, ingame ? 1 : 0);
    if (ingame)
        std::fprintf(log, " enemies %zu walls %zu kills %u", enemies.size(), walls.size(), kills);
    std::fprintf(log, " gaps");
    for (const auto& [clock, count] : turngaps)
        std::fprintf(log, " %d:%lld", clock, count);
}

const bool installed = [] {
    gameseed = seed_and_mark;
    probe_each_present = check_pending;
    probe_extra = extra;
    const char* bot = std::getenv("BRAKMOOR_PROBE_BOT");
    botplays = bot && bot[0] == '1';
    return true;
}();

}  // namespace

extern "C" int __wrap_install_int_ex(void (*proc)(), long speed)
{
    gameproc = proc;
    return __real_install_int_ex(tick, speed);
}

extern "C" int __wrap_poll_mouse()
{
    check_pending();
    ++steps;
    if (ingame) {
        pending = true;
        pendingclock = other_count.load();
        if (botplays) {
            const Keys k = walker_keys();
            key[KEY_UP] = k.up;
            key[KEY_DOWN] = k.down;
            key[KEY_LEFT] = k.left;
            key[KEY_RIGHT] = k.right;
        }
    }
    return __real_poll_mouse();
}
