// SPDX-License-Identifier: GPL-3.0-or-later
// Replay scripts: each game as the seed it drew, the turn clock at its start
// and the keys down at each logic step, in JSON.  The game records and plays
// them; the headless tools run them.
#pragma once

#include "platform/json.h"
#include "platform/text.h"
#include "screens/game.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// A game's seed is an unsigned 32-bit number.
constexpr unsigned long long largest_seed = 4294967295ULL;
// The turn clock is an int counting up from 0; the first step adds a tick,
// which must not wrap it, so a game can start with at most this.
constexpr long long largest_other_count0 = INT_MAX - 1;
// Reads "U", "D", "L", "R", "E" letters; throws std::invalid_argument on others.
Keys parse_keys(const std::string& letters);
std::string keys_letters(const Keys& k);

// A game's steps, a byte each: a long replay holds millions of them.
class Steps {
public:
    Steps() = default;
    Steps(std::initializer_list<Keys> keys);
    std::size_t size() const { return bits.size(); }
    Keys operator[](std::size_t i) const;
    void push_back(const Keys& k);
    void clear() { bits.clear(); }

private:
    std::vector<std::uint8_t> bits;
};

struct ScriptGame {
    unsigned int seed = 0;
    int other_count0 = 0;
    Steps steps;
};

// Parses a script {"games": [{"seed", "other_count0", "steps"}, ...]} as a
// stream, in one pass, holding nothing of the text but the games' numbers and
// steps, whatever else it holds; throws std::invalid_argument naming what is
// wrong: a fault of the JSON (parse_json's, or text after the document's
// end) or a bad step as soon as it is read, else the first fault of the
// script's shape.  A seed or clock of -0 is 0.
std::vector<ScriptGame> parse_script(std::string_view text);
nlohmann::ordered_json script_json(const std::vector<ScriptGame>& games);
