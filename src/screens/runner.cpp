// SPDX-License-Identifier: GPL-3.0-or-later
// Running recorded games: the turn clock ticked by the steps rather than the
// timer, so a game depends on nothing but its script and the smell it starts
// on; and script files read whole, up to a bound, before anything is parsed,
// memory running out while they are read or parsed a refusal like any other.
#include "screens/runner.h"

#include "platform/datafile.h"
#include "frame/flags.h"
#include "playfield/smell.h"
#include "screens/game.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

std::vector<ScriptGame> read_script(const std::string& path)
{
    const std::string name = shown_whole(path);  // as a message names it
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        throw std::invalid_argument("cannot read " + name + ": " + std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        throw std::invalid_argument(name + " is a directory, not a file");
    const std::string nomemory = "cannot read " + name + ": out of memory";
    try {
        const std::optional<Bytes> bytes = read_datafile(path.c_str(), largestscript);
        if (!bytes) {
            // A file that is regular and small enough failed in its reading.
            const int error = errno;
            if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::size_t>(st.st_size) <= largestscript)
                throw std::invalid_argument(error == ENOMEM ? nomemory
                                                            : "cannot read " + name + ": " + std::strerror(error));
            throw std::invalid_argument(name + ": not a regular file that can be read, of at most " +
                                        std::to_string(largestscript >> 20) + " MiB");
        }
        try {
            return parse_script(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(name + ": " + e.what());
        }
    } catch (const std::bad_alloc&) {
        throw std::invalid_argument(nomemory);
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
