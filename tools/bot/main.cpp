// SPDX-License-Identifier: GPL-3.0-or-later
// brakmoor-bot: plays games headless through the real game screen, choosing
// its keys from what it sees; writes the replay script of what it played, or
// soaks the rules: invariants after every logic step, memory game to game.
#include "bot.h"
#include "soak.h"

#include "frame/flags.h"
#include "headless/files.h"
#include "headless/heap.h"
#include "headless/session.h"
#include "platform/wholenumber.h"
#include "playfield/lists.h"
#include "screens/game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t heapslack = 64 * 1024;  // growth of the heap at game start still called flat
constexpr int mostwarmupgames = 50;           // games whose heap sets the soak's baseline

struct Options {
    unsigned int seed = 1;
    long games = 1;
    int other_count0 = 100;
    long maxturns = 3000;
    long idleafter = -1;
    long tail = 0;
    std::string scriptpath;
    bool soak = false;
    bool quiet = false;
};

int usage()
{
    std::cerr <<
        "usage: brakmoor-bot [options]\n"
        "  --seed S          seed of the first game (default 1); game g has seed S + g\n"
        "  --games N         games to play one after another (default 1)\n"
        "  --other-count0 C  turn clock at each game's start (default 100: first turn at once)\n"
        "  --max-turns T     press Esc once T turns have run (default 3000)\n"
        "  --idle-after T    press nothing once T turns have run\n"
        "  --tail N          N more steps with no key after each game has ended\n"
        "                    (brakmoor-replay --past-end plays them back)\n"
        "  --script FILE     write the games played as a replay script\n"
        "  --soak            check the rules' invariants after every step and the heap\n"
        "                    from game to game; exit 1 at the first fault\n"
        "  --quiet           no line per game, only the summary\n";
    return 2;
}

// The whole number `text` if it is one from 0 to `most`; else throws naming it.
long long whole_from(const std::string& option, const std::string& text, long long most)
{
    const std::optional<long long> n = whole_number(text, 0, most);
    if (!n)
        throw std::invalid_argument(option + " " + text + ": not a whole number from 0 to " +
                                    std::to_string(most));
    return *n;
}

// Reads the options into `o`; throws std::invalid_argument naming what is wrong.
void parse(int argc, char** argv, Options& o)
{
    constexpr long long most = std::numeric_limits<long>::max();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--soak") {
            o.soak = true;
            continue;
        }
        if (arg == "--quiet") {
            o.quiet = true;
            continue;
        }
        const bool known = arg == "--script" || arg == "--seed" || arg == "--games" ||
                           arg == "--other-count0" || arg == "--max-turns" ||
                           arg == "--idle-after" || arg == "--tail";
        if (!known)
            throw std::invalid_argument("unknown option " + arg);
        if (i + 1 >= argc)
            throw std::invalid_argument(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--script")
            o.scriptpath = value;
        else if (arg == "--seed")
            o.seed = static_cast<unsigned int>(whole_from(arg, value, largest_seed));
        else if (arg == "--other-count0")
            o.other_count0 = static_cast<int>(whole_from(arg, value, largest_other_count0));
        else {
            long& target = arg == "--games" ? o.games : arg == "--max-turns" ? o.maxturns
                         : arg == "--idle-after" ? o.idleafter : o.tail;
            target = static_cast<long>(whole_from(arg, value, most));
        }
    }
    if (o.games > 0 && o.seed + static_cast<unsigned long long>(o.games - 1) > largest_seed)
        throw std::invalid_argument("--seed " + std::to_string(o.seed) + " --games " +
                                    std::to_string(o.games) + ": the last game's seed would pass " +
                                    std::to_string(largest_seed));
}

const char* ending()
{
    if (dead)
        return deathbymurder ? "murder" : "shrinkage";
    return leave ? "Esc" : "none";
}

// A fault the soak found: the game, the step (-1 at the game's start) and what.
struct Fault {
    long game = 0, step = 0;
    std::string what;
};

int report(const Options& o, const Fault& f)
{
    std::cerr << "brakmoor-bot: soak: game " << f.game << " (seed " << o.seed + f.game << "), step "
              << f.step << ": " << f.what << "\n  reproduce: brakmoor-bot --seed " << o.seed
              << " --games " << f.game + 1 << " --other-count0 " << o.other_count0 << " --max-turns "
              << o.maxturns;
    if (o.idleafter >= 0)
        std::cerr << " --idle-after " << o.idleafter;
    if (o.tail > 0)
        std::cerr << " --tail " << o.tail;
    std::cerr << " --soak\n";
    return 1;
}

// The heap at each game's start: its baseline over the first games, then flat.
struct HeapWatch {
    long warmup = 1;
    std::size_t baseline = 0, least = 0, most = 0;

    // Empty while the heap stays flat, else what grew.
    std::string check(long g)
    {
        const std::size_t heap = live_heap_bytes();
        least = g == 0 ? heap : std::min(least, heap);
        most = std::max(most, heap);
        if (g < warmup)
            baseline = std::max(baseline, heap);
        else if (heap > baseline + heapslack)
            return "the heap holds " + std::to_string(heap) + " bytes at the game's start, " +
                   std::to_string(heap - baseline) + " more than in the first " +
                   std::to_string(warmup) + " games";
        return "";
    }
};

// The keys of the next step: the bot's until the turn limits, then Esc or nothing.
Keys next_keys(const Options& o, long turns)
{
    Keys k;
    if (turns >= o.maxturns)
        k.esc = !escpressed;  // only a fresh press leaves
    else if (o.idleafter < 0 || turns < o.idleafter)
        k = bot_keys();
    return k;
}

struct GameRun {
    long turns = 0, steps = 0;
};

// Plays the game that start_game() began, and the tail of idle steps after
// its end; records the keys into `script` when a script is asked for.  With
// --soak the invariants are checked after every step: the first broken one
// goes into `fault`.
GameRun play(const Options& o, ScriptGame& script, Fault& fault)
{
    GameRun run;
    unsigned int lastkills = 0;
    long tail = -1;  // steps still to run after the game has ended
    while (tail != 0) {
        const Keys k = tail < 0 ? next_keys(o, run.turns) : Keys{};
        if (step_game(k))
            ++run.turns;
        if (!o.scriptpath.empty())
            script.steps.push_back(k);
        if (o.soak) {
            fault.what = broken_invariant(lastkills);
            if (!fault.what.empty()) {
                fault.step = run.steps;
                return run;
            }
        }
        ++run.steps;
        lastkills = kills;
        if (tail > 0)
            --tail;
        else if (tail < 0 && (dead || leave))
            tail = o.tail;
    }
    return run;
}

// The figures of all games, for the summary line.
struct Tally {
    long games = 0, turns = 0, steps = 0;
    unsigned int mostkills = 0;
    double allkills = 0;
    long murders = 0, shrinkages = 0, escapes = 0, past300 = 0;

    void add(const GameRun& run, const std::string& end)
    {
        ++games;
        murders += end == "murder";
        shrinkages += end == "shrinkage";
        escapes += end == "Esc";
        turns += run.turns;
        steps += run.steps;
        mostkills = std::max(mostkills, kills);
        past300 += kills > allswordsmenkills;
        allkills += kills;
    }
};

void print_summary(const Tally& t, double seconds)
{
    static_assert(allswordsmenkills == 300, "the line says \"past 300\"");
    char meankills[32];
    std::snprintf(meankills, sizeof meankills, "%.1f", t.games > 0 ? t.allkills / t.games : 0.0);
    std::cout << "games " << t.games << ", turns " << t.turns << ", steps " << t.steps
              << ", kills max " << t.mostkills << " mean " << meankills << " past 300 in " << t.past300
              << " games, ended by murder " << t.murders << ", shrinkage " << t.shrinkages << ", Esc "
              << t.escapes << ", " << static_cast<long>(seconds + 0.5) << " s";
}

// Plays the games the options ask for; the exit status.
int run(const Options& o)
{
    require_stdout();
    if (o.soak && !o.scriptpath.empty()) {
        std::cerr << "brakmoor-bot: --script and --soak do not go together: the recorded steps "
                     "would grow the heap the soak watches\n";
        return 2;
    }

    // Opened before any game is played, so that a path that cannot be
    // written costs no games.
    std::FILE* scriptfile = o.scriptpath.empty() ? nullptr : create_file(o.scriptpath);

    const auto began = std::chrono::steady_clock::now();
    std::vector<ScriptGame> played;
    Tally tally;
    HeapWatch heap;
    heap.warmup = std::max(1L, std::min<long>(mostwarmupgames, o.games / 10));
    const long firstresident = resident_kib();

    for (long g = 0; g < o.games; ++g) {
        ScriptGame script;
        script.seed = o.seed + static_cast<unsigned int>(g);
        script.other_count0 = o.other_count0;
        start_game(script.seed, script.other_count0, script_smell(static_cast<std::size_t>(g)));
        Fault fault;
        fault.game = g;
        fault.step = -1;
        if (o.soak) {
            fault.what = heap.check(g);
            if (fault.what.empty())
                fault.what = broken_invariant(0);
            if (!fault.what.empty())
                return report(o, fault);
        }
        const GameRun run = play(o, script, fault);
        if (!fault.what.empty())
            return report(o, fault);
        const std::string end = ending();
        tally.add(run, end);
        if (!o.quiet)
            std::cout << "game " << g << " seed " << script.seed << ": " << run.turns << " turns, "
                      << run.steps << " steps, " << kills << " kills, max empire " << maxempire
                      << ", ended by " << end << "\n";
        if (!o.scriptpath.empty())
            played.push_back(std::move(script));
    }

    print_summary(tally, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    if (o.soak)
        std::cout << ", heap at game start " << heap.least << ".." << heap.most << " bytes, resident "
                  << firstresident << ".." << resident_kib() << " KiB";
    std::cout << "\n";

    finish_file(stdout, "standard output");
    if (scriptfile) {
        write_text(scriptfile, script_json(played).dump() + "\n", o.scriptpath);
        finish_file(scriptfile, o.scriptpath);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return run_tool("brakmoor-bot", [&] {
        Options o;
        try {
            parse(argc, argv, o);
        } catch (const std::invalid_argument& e) {
            std::cerr << "brakmoor-bot: " << e.what() << "\n";
            return usage();
        }
        return run(o);
    });
}
