// SPDX-License-Identifier: GPL-3.0-or-later
// The one runner of recorded games: a script's games played back to back
// through the game screen's rules, a logic step at a time, and the reading of
// script files.  The game's --play and its recording, the replay tool, the
// bot, the screenshots and the benchmarks all run games through it, so the
// golden replays check the very steps --play shows.
#pragma once

#include "screens/script.h"

#include <cstddef>
#include <string>
#include <vector>

// The largest script file read: at the three bytes a step takes in a
// recorded file (`"",`), about 22 million steps, 8 days of play.
constexpr std::size_t largestscript = 64u << 20;

// Reads and parses the script at `path`, a regular file of at most
// `largestscript` bytes; throws std::invalid_argument naming the path and
// what is wrong with it, memory running out included.
std::vector<ScriptGame> read_script(const std::string& path);

// The smell fields a game starts on: empty, as the first game of a run finds
// them, or as the game before left them, as every later game of a run does.
enum class Smell { empty, inherited };
// A script's games were played back to back in one run.
constexpr Smell script_smell(std::size_t game) { return game == 0 ? Smell::empty : Smell::inherited; }

// Starts a game: the smell fields as `smell` says, the turn clock set to
// `other_count0`, then the game screen's start from `seed`.
void start_game(unsigned int seed, int other_count0, Smell smell);
// One tick of the turn clock, then one logic step with `keys` down.  True
// when a game turn ran in it.
bool step_game(const Keys& keys);

// One game of a script played a step at a time through the game screen's
// rules, until its steps run out or, unless `pastend`, the game ends where
// the game screen would have ended it, lost or left with a step's Esc.
// --play and the replay tool play their games through it.
class ScriptPlay {
public:
    // Starts `game`, which must outlive this, on the smell fields as `smell` says.
    ScriptPlay(const ScriptGame& game, Smell smell, bool pastend = false);
    // No step is left to play.
    bool over() const;
    // Plays the next step, while not over(); true when a game turn ran in it.
    bool step();
    // The steps played.
    std::size_t played() const { return next; }
    // When the game ended with steps of its script after it, which are not
    // played: a line saying where it ended and how many are left; else empty.
    std::string unplayed() const;

private:
    const ScriptGame* game;
    bool pastend;
    std::size_t next = 0;
};
