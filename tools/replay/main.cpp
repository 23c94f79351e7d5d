// SPDX-License-Identifier: GPL-3.0-or-later
// brakmoor-replay: runs a script of games headless through the real game
// screen and writes a JSON-lines trace, or checks it against a recorded one.
// A game ends where the game screen would have ended it; the steps a script
// holds after that are not played (one line on standard error says so)
// unless --past-end asks for them, as the bot's --tail records them.
//
//   brakmoor-replay [--every-turn] [--past-end] SCRIPT.json              trace to stdout
//   brakmoor-replay [--every-turn] [--past-end] --check TRACE SCRIPT.json
#include "frame/flags.h"
#include "headless/files.h"
#include "headless/session.h"

#include <functional>
#include <iostream>
#include <stdexcept>

namespace {

struct Options {
    bool everyturn = false;
    bool pastend = false;
    std::string checkpath;  // empty: write the trace to standard output
    std::string scriptpath;
};

int usage()
{
    std::cerr << "usage: brakmoor-replay [--every-turn] [--past-end] [--check TRACE.jsonl] SCRIPT.json\n";
    return 2;
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--every-turn")
            o.everyturn = true;
        else if (arg == "--past-end")
            o.pastend = true;
        else if (arg == "--check" && i + 1 < argc)
            o.checkpath = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && o.scriptpath.empty())
            o.scriptpath = arg;
        else
            return false;
    }
    return !o.scriptpath.empty();
}

// Names the first field (and cell or entry) in which two trace lines differ.
std::string first_difference(const nlohmann::json& want, const nlohmann::json& got)
{
    for (auto it = want.begin(); it != want.end(); ++it) {
        if (!got.contains(it.key()))
            return "field '" + shown(it.key()) + "' is missing";
        const nlohmann::json& g = got[it.key()];
        if (*it == g)
            continue;
        std::string where = "field '" + it.key() + "'";
        if (it->is_array() && g.is_array() && it->size() == g.size()) {
            for (std::size_t i = 0; i < it->size(); ++i) {
                if ((*it)[i] == g[i])
                    continue;
                where += "[" + std::to_string(i) + "]";
                const nlohmann::json &wi = (*it)[i], &gi = g[i];
                if (wi.is_array() && gi.is_array() && wi.size() == gi.size())
                    for (std::size_t j = 0; j < wi.size(); ++j)
                        if (wi[j] != gi[j]) {
                            where += "[" + std::to_string(j) + "]: expected " + shown(wi[j].dump()) +
                                     ", got " + shown(gi[j].dump());
                            return where;
                        }
                return where + ": expected " + shown(wi.dump()) + ", got " + shown(gi.dump());
            }
        }
        return where + ": expected " + shown(it->dump()) + ", got " + shown(g.dump());
    }
    return "extra fields";
}

// A recorded trace, read whole and compared line by line with the replay.
struct RecordedTrace {
    std::string path;
    std::string text;
    std::size_t next = 0;  // offset of the next line in `text`
    long lineno = 0;       // lines compared so far
};

bool next_line(RecordedTrace& trace, std::string& line)
{
    if (trace.next >= trace.text.size())
        return false;
    std::size_t end = trace.text.find('\n', trace.next);
    if (end == std::string::npos)
        end = trace.text.size();
    line = trace.text.substr(trace.next, end - trace.next);
    trace.next = end + 1;
    return true;
}

// Compares one state with the next recorded line; false, with a message, when they differ.
bool compare(RecordedTrace& trace, const nlohmann::ordered_json& state)
{
    ++trace.lineno;
    std::string line;
    if (!next_line(trace, line)) {
        std::cerr << "game " << state["game"] << " step " << state["step"]
                  << ": the recorded trace ends at line " << trace.lineno - 1 << "\n";
        return false;
    }
    std::string difference;
    try {
        const nlohmann::json want = parse_json(line);
        const nlohmann::json got = nlohmann::json::parse(state.dump());
        if (!want.is_object())
            difference = std::string("the recorded line is a JSON ") + want.type_name() + ", not an object";
        else if (want != got)
            difference = first_difference(want, got);
    } catch (const std::invalid_argument& e) {
        difference = std::string("the recorded line ") + e.what();
    }
    if (difference.empty())
        return true;
    std::cerr << trace.path << ":" << trace.lineno << ": game " << state["game"] << " step "
              << state["step"] << ": " << difference << "\n";
    return false;
}

bool write_line(const nlohmann::ordered_json& state)
{
    write_text(stdout, state.dump() + "\n", "the trace to standard output");
    return true;
}

// Runs every game of the script and hands each traced state to `emit` (every
// step, or with --every-turn the start, each turn and the last step played);
// false as soon as `emit` is.  A game ends where the game screen ends one,
// unless --past-end asks for the steps after that too.
bool replay(const Options& o, const std::vector<ScriptGame>& games,
            const std::function<bool(const nlohmann::ordered_json&)>& emit)
{
    for (std::size_t g = 0; g < games.size(); ++g) {
        ScriptPlay play(games[g], script_smell(g), o.pastend);
        if (!emit(game_state(int(g), -1)))
            return false;
        while (!play.over()) {
            const bool turn = play.step();
            if ((!o.everyturn || turn || play.over()) && !emit(game_state(int(g), int(play.played()) - 1)))
                return false;
        }
        const std::string unplayed = play.unplayed();
        if (!unplayed.empty())
            std::cerr << "brakmoor-replay: " << o.scriptpath << ": game " << g << ": " << unplayed << "\n";
    }
    return true;
}

// Replays the script as the options say; the exit status.
int run(const Options& o)
{
    std::vector<ScriptGame> games;
    RecordedTrace trace;
    try {
        games = read_script(o.scriptpath);
        if (!o.checkpath.empty()) {
            trace.path = o.checkpath;
            trace.text = read_file(o.checkpath);
        }
    } catch (const std::invalid_argument& e) {
        std::cerr << "brakmoor-replay: " << e.what() << "\n";
        return 1;
    }
    if (o.checkpath.empty()) {
        require_stdout();
        replay(o, games, write_line);
        finish_file(stdout, "the trace to standard output");
        return 0;
    }
    if (!replay(o, games, [&](const nlohmann::ordered_json& s) { return compare(trace, s); }))
        return 1;
    std::string line;
    if (next_line(trace, line)) {
        std::cerr << trace.path << ":" << trace.lineno + 1 << ": the recorded trace goes on after the last step\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return run_tool("brakmoor-replay", [&] {
        Options o;
        return parse(argc, argv, o) ? run(o) : usage();
    });
}
