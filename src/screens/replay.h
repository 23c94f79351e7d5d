// SPDX-License-Identifier: GPL-3.0-or-later
// Recorded games: with recording on, every game played is kept as a replay
// script of one game in the replay folder; --play shows one again through the
// same game screen, fed from the file instead of the keyboard.
#pragma once

#include "screens/script.h"

#include <cstddef>
#include <ctime>
#include <string>

// $XDG_DATA_HOME/brakmoor/replays, else $HOME/.local/share/brakmoor/replays;
// empty without either.
std::string replaydir();

// How a recorded game ended: lost, abandoned with Esc, or cut short by the
// window's close button, a signal or the quit keys.
enum class GameEnd { lost, abandoned, cutshort };

// The file name of a game started at `started` (UTC), so that a listing sorts
// by time and shows the score: 20261218-213004-score-42-size-17-max-30.json,
// with "-abandoned" or "-cut-short" before ".json" for those ends.
std::string replayname(std::time_t started, unsigned int score, unsigned int size, unsigned int max,
                       GameEnd end);

// The n-th name a replay named `name` takes when those before are taken:
// `name` itself, then "-2", "-3"... before ".json".
std::string numbered_replay(const std::string& name, int n);

// Writes `game` as the replay `name` in `dir`, making the folder as needed,
// whole or not at all; a name already taken gets "-2", "-3"... before ".json",
// and a name is taken at once, so two games saving together keep both files.
// False, with one line in `warning`, when it cannot.
bool write_replay(const std::string& dir, const std::string& name, const ScriptGame& game,
                  std::string& warning);

// Sweeps `dir` of the temporary files that games killed while writing their
// replay left (see sweep_temporaries): one holding a whole replay of one game
// is given its name, as write_replay would have, a cut-off one is removed.
// Only names replayname gives are looked at.
void sweep_replays(const std::string& dir);

// The one game of the replay at `path`.  Throws std::invalid_argument
// "PATH: what is wrong" for a file that cannot be read or is not a replay of
// exactly one game.
ScriptGame read_replay(const std::string& path);

// The game screen with recording on: the game as GameLoop plays it, its turn
// clock advanced by its steps, and its seed, starting clock and every step's
// keys kept.  When the game ends, or an exit request cuts it short, it is
// written to replaydir(); a failure is one line on standard error.
struct RecordedGameLoop {
    static constexpr bool ingame = true;  // P pauses it, and its recording holds no step meanwhile
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
};

// The game to play back, set before PlaybackLoop starts.
extern ScriptGame playback;

// The game screen fed from `playback`, one step per tick, until its steps run
// out or the game ends as the game screen ends it (lost, or left with a
// step's Esc); Esc on the keyboard ends it at once, and the keyboard is read
// for its own keys (the screen loop's pause, mute and pace aside).  A small
// mark in the canvas's top right corner, a white triangle on black, says that
// the game shown is a replay, with its pace ("2x") beside it when faster.
struct PlaybackLoop {
    static constexpr bool ingame = true;
    static constexpr bool watched = true;
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
    // Esc on the keyboard ended the playback.
    static bool escaped();
    // Once it is over: what ScriptPlay::unplayed says of the steps after the
    // game's end, which were not played; empty after Esc on the keyboard.
    static std::string unplayed();
    // The steps played so far.
    static std::size_t played();
};

// The game-over screen after a playback: as after a played game, and it ends
// by itself after `playbackoverseconds`, or at once on Esc.
constexpr int playbackoverseconds = 5;
struct PlaybackOverLoop {
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
};
