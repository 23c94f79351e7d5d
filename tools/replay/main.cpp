// brakmoor-replay: runs a script of games headless through the real game
// screen and writes a JSON-lines trace, or checks it against a recorded one.
//
//   brakmoor-replay [--every-turn] SCRIPT.json              trace to stdout
//   brakmoor-replay [--every-turn] --check TRACE SCRIPT.json
#include "session.h"

#include "frame/flags.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

int usage()
{
    std::cerr << "usage: brakmoor-replay [--every-turn] [--check TRACE.jsonl] SCRIPT.json\n";
    return 2;
}

// Names the first field (and cell or entry) in which two trace lines differ.
std::string first_difference(const nlohmann::json& want, const nlohmann::json& got)
{
    for (auto it = want.begin(); it != want.end(); ++it) {
        if (!got.contains(it.key()))
            return "field '" + it.key() + "' is missing";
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
                            where += "[" + std::to_string(j) + "]: expected " + wi[j].dump() +
                                     ", got " + gi[j].dump();
                            return where;
                        }
                return where + ": expected " + wi.dump() + ", got " + gi.dump();
            }
        }
        return where + ": expected " + it->dump() + ", got " + g.dump();
    }
    return "extra fields";
}

}  // namespace

int main(int argc, char** argv)
{
    bool everyturn = false;
    std::string checkpath, scriptpath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--every-turn")
            everyturn = true;
        else if (arg == "--check" && i + 1 < argc)
            checkpath = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && scriptpath.empty())
            scriptpath = arg;
        else
            return usage();
    }
    if (scriptpath.empty())
        return usage();

    std::ifstream scriptfile(scriptpath);
    if (!scriptfile) {
        std::cerr << "brakmoor-replay: cannot read " << scriptpath << "\n";
        return 1;
    }
    std::stringstream text;
    text << scriptfile.rdbuf();
    std::vector<ScriptGame> games;
    try {
        games = parse_script(text.str());
    } catch (const std::invalid_argument& e) {
        std::cerr << "brakmoor-replay: " << scriptpath << ": " << e.what() << "\n";
        return 1;
    }

    std::ifstream expected;
    if (!checkpath.empty()) {
        expected.open(checkpath);
        if (!expected) {
            std::cerr << "brakmoor-replay: cannot read " << checkpath << "\n";
            return 1;
        }
    }
    long lineno = 0;
    // Writes or checks one trace line; false on the first difference.
    auto emit = [&](const nlohmann::ordered_json& state) {
        ++lineno;
        if (checkpath.empty()) {
            std::cout << state.dump() << "\n";
            return true;
        }
        std::string line;
        if (!std::getline(expected, line)) {
            std::cerr << "game " << state["game"] << " step " << state["step"]
                      << ": the recorded trace ends at line " << lineno - 1 << "\n";
            return false;
        }
        const nlohmann::json want = nlohmann::json::parse(line, nullptr, false);
        const nlohmann::json got = nlohmann::json::parse(state.dump());
        if (want == got)
            return true;
        std::cerr << checkpath << ":" << lineno << ": game " << state["game"] << " step "
                  << state["step"] << ": "
                  << (want.is_discarded() ? std::string("not JSON") : first_difference(want, got))
                  << "\n";
        return false;
    };

    for (std::size_t g = 0; g < games.size(); ++g) {
        const ScriptGame& game = games[g];
        start_game(game.seed, game.other_count0);
        if (!emit(game_state(int(g), -1)))
            return 1;
        for (std::size_t i = 0; i < game.steps.size(); ++i) {
            const bool turn = step_game(game.steps[i]);
            const bool last = i + 1 == game.steps.size();
            if ((!everyturn || turn || last) && !emit(game_state(int(g), int(i))))
                return 1;
        }
    }
    if (!checkpath.empty()) {
        std::string line;
        if (std::getline(expected, line)) {
            std::cerr << checkpath << ":" << lineno + 1 << ": the recorded trace goes on after the last step\n";
            return 1;
        }
    }
    return 0;
}
