// SPDX-License-Identifier: GPL-3.0-or-later
// Running recorded games: the turn clock ticked by the steps rather than the
// timer, so a game depends on nothing but its script and the smell it starts
// on; and script files read whole, up to a bound, before anything is parsed.
#include "screens/runner.h"

#include "frame/datafile.h"
#include "frame/flags.h"
#include "playfield/smell.h"
#include "screens/game.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

std::vector<ScriptGame> read_script(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        throw std::invalid_argument("cannot read " + path + ": " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        throw std::invalid_argument(path + " is a directory, not a file");
    const std::optional<Bytes> bytes = read_datafile(path.c_str(), largestscript);
    if (!bytes)
        throw std::invalid_argument(path + ": not a regular file that can be read, of at most " +
                                    std::to_string(largestscript >> 20) + " MiB");
    try {
        return parse_script(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(path + ": " + e.what());
    }
}

void start_game(unsigned int seed, int other_count0, Smell smell)
{
    if (smell == Smell::empty) {
        std::memset(scent, 0, sizeof scent);
        std::memset(perfume, 0, sizeof perfume);
    }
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

std::string steps_after_end(std::size_t step, std::size_t left)
{
    return std::string("the game ") + (dead ? "is lost" : "is left with Esc") + " at step " +
           std::to_string(step) + (left == 1 ? "; the step after it is" : "; the " + std::to_string(left) +
           " steps after it are") + " not played";
}
