// SPDX-License-Identifier: GPL-3.0-or-later
// 1,000 headless games in one process, played by the bench walker: prints the
// resident set and the heap in use after every game, so growth shows.  With
// "hash" it also prints a hash of each game's final state, so two builds can
// be compared game by game (the JSON it hashes churns the heap: leave it out
// when measuring memory).  Usage: brakmoor-memory-games [GAMES] [MAXSTEPS] [hash]
//
// This is the measurement behind docs/performance.md, not a check: it fails
// nothing.  The check is the soak (brakmoor-bot --soak, tests/soak.cmake),
// which reads the heap at each game's start under the playing bot, the
// sanitizers' count included, and fails once it grows past a slack.
#include "played.h"

#include "headless/session.h"
#include "headless/setup.h"
#include "screens/game.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>

namespace {

long status_kb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::atol(line.c_str() + prefix.size());
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int games = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int maxsteps = argc > 2 ? std::atoi(argv[2]) : turnperiod * 600;
    const bool hashed = argc > 3 && std::string(argv[3]) == "hash";
    headless_allegro(SOURCE_DIR "/bmp/tilemap.bmp");
    std::printf("game kills turns lost rss_kb heap_bytes state_hash\n");
    for (int g = 1; g <= games; ++g) {
        const GameResult r = play_bot_game(static_cast<unsigned int>(g), maxsteps);
        const struct mallinfo2 m = mallinfo2();
        const std::size_t hash =
            hashed ? std::hash<std::string>{}(game_state(g, r.steps).dump()) : 0;
        std::printf("%d %u %d %d %ld %zu %016zx\n", g, r.kills, r.turns, r.lost ? 1 : 0,
                    status_kb("VmRSS"), m.uordblks, hash);
    }
    std::printf("peak_rss_kb %ld\n", status_kb("VmHWM"));
    return 0;
}
