// SPDX-License-Identifier: GPL-3.0-or-later
// Running recorded games: the turn clock ticked by the steps rather than the
// timer, so a game depends on nothing but its script and the smell it starts
// on; a script's game played to where the game screen ends it; and script
// files read whole, up to a bound, before anything is parsed, memory running
// out while they are read or parsed a refusal like any other.
#include "screens/runner.h"

#include "platform/datafile.h"
#include "frame/flags.h"
#include "playfield/smell.h"
#include "screens/game.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

std::vector<ScriptGame> read_script(const std::string& path)
{
    using Fault = FileRead::Fault;
    const std::string name = shown_whole(path);  // as a message names it
    const std::string nomemory = "cannot read " + name + ": out of memory";
    try {
        const FileRead file = read_within(path.c_str(), largestscript);
        switch (file.fault) {
        case Fault::none:
            break;
        case Fault::missing:
        case Fault::cannot: {
            const int error = file.fault == Fault::missing ? ENOENT : file.error;
            throw std::invalid_argument(error == ENOMEM ? nomemory
                                                        : "cannot read " + name + ": " + std::strerror(error));
        }
        case Fault::directory:
            throw std::invalid_argument(name + " is a directory, not a file");
        case Fault::special:
        case Fault::toolarge:
        case Fault::changed:
            throw std::invalid_argument(name + ": not a regular file that can be read, of at most " +
                                        std::to_string(largestscript >> 20) + " MiB");
        }
        try {
            return parse_script(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(name + ": " + e.what());
        }
    } catch (const std::bad_alloc&) {
        throw std::invalid_argument(nomemory);
    }
}

void start_game(unsigned int seed, int other_count0, Smell smell)
{
    if (smell == Smell::empty)
        clear_smell();
    other_count = other_count0;
    GameLoop::start(seed);
}

bool step_game(const Keys& keys)
{
    advance_turn_clock();
    GameLoop::step(keys);
    // Only a turn sets the clock back to 0; a step always advances it first.
    return other_count == 0;
}

ScriptPlay::ScriptPlay(const ScriptGame& game, Smell smell, bool pastend) : game(&game), pastend(pastend)
{
    start_game(game.seed, game.other_count0, smell);
}

bool ScriptPlay::over() const { return next >= game->steps.size() || (!pastend && GameLoop::quitcondition()); }

bool ScriptPlay::step() { return step_game(game->steps[next++]); }

std::string ScriptPlay::unplayed() const
{
    const std::size_t left = game->steps.size() - next;
    if (left == 0 || !GameLoop::quitcondition())
        return {};
    return std::string("the game ") + (dead ? "is lost" : "is left with Esc") + " at step " +
           std::to_string(next - 1) + (left == 1 ? "; the step after it is" : "; the " + std::to_string(left) +
           " steps after it are") + " not played";
}
