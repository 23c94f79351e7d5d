// SPDX-License-Identifier: GPL-3.0-or-later
// The best games of the replay folder: each replay played headless for its
// real figures (a file's name can lie), the figures kept in an index in the
// cache folder keyed by each file's name, size and modification time so that
// a replay is read and played once, and the ten best, best score first, for
// --best and the best-games screen.
#pragma once

#include "screens/replay.h"

#include <cstddef>
#include <ctime>
#include <map>
#include <string>
#include <vector>

// How many games the list shows.
constexpr std::size_t bestshown = 10;

// $XDG_CACHE_HOME/brakmoor/best.json, else $HOME/.cache/brakmoor/best.json;
// empty without either.
std::string bestindexpath();

// A file of the replay folder as its directory entry and inode show it.
struct ReplayFile {
    std::string name;
    long long bytes = 0;
    long long modified = 0;  // the modification time, in nanoseconds since the epoch
    bool regular = true;
};
// The non-hidden entries of `dir` (hidden ones are the writers' temporary
// files), by name.  0, or the errno of opening the folder.
int list_replays(const std::string& dir, std::vector<ReplayFile>& files);

// What a replay's game came to, played to where the game screen ends it.
struct GameFigures {
    unsigned int score = 0;    // the kills
    unsigned int size = 1;     // the empire's size at the end
    unsigned int largest = 1;  // the largest it reached
    GameEnd end = GameEnd::cutshort;
};
GameFigures play_headless(const ScriptGame& game);

// One file of the folder: its figures, or why it is no replay.
struct ReplayEntry {
    ReplayFile file;
    std::string refusal;  // empty for a replay
    GameFigures figures;
    // When the game was played: replays hold no time, so the file's
    // modification time, which is when the game ended and was written.
    std::time_t played() const { return static_cast<std::time_t>(file.modified / 1000000000); }
};
// Reads and plays the file `file` of `dir`.
ReplayEntry read_entry(const std::string& dir, const ReplayFile& file);

// The index: entries by file name.  A missing, unreadable or foreign index
// is an empty one; an entry is good for a file of the same size and time.
using BestIndex = std::map<std::string, ReplayEntry>;
BestIndex read_index(const std::string& path);
// Writes the index whole (see write_whole), making its folder; false with
// one line in `warning` when it cannot.
bool write_index(const std::string& path, const BestIndex& index, std::string& warning);
// An entry as one line of JSON, and back; the reading throws
// std::invalid_argument on a line of any other shape.
std::string entry_line(const ReplayEntry& entry);
ReplayEntry entry_from_line(const std::string& line);
// The index's entry for `file`, or null when it has none or an outdated one.
const ReplayEntry* indexed(const BestIndex& index, const ReplayFile& file);

// Better first: score, then the largest size, then the final size, then the
// earlier game, then the name.
bool better(const ReplayEntry& a, const ReplayEntry& b);
// The `bestshown` best replays among `entries`, better first.
std::vector<ReplayEntry> best_of(const BestIndex& entries);

// The listing of a folder: every file's entry, from the index where it is
// current, else read and played (and then indexed).
struct BestListing {
    int error = 0;            // errno of opening the folder; ENOENT for a missing one
    std::size_t files = 0;    // entries of the folder looked at
    std::size_t read = 0;     // of them, read and played now rather than found in the index
    BestIndex entries;        // every file's, refusals included
    std::vector<ReplayEntry> best;
};
// Lists `dir` with the index at `indexpath` (none when empty), writing the
// index back when anything was read; a failure to write it is one line in
// `warning`.
BestListing list_best(const std::string& dir, const std::string& indexpath, std::string& warning);

// How a game ended, as the list says it: "lost", "abandoned", "cut short".
const char* endname(GameEnd end);
// When a game was played, in local time: "2026-12-18 21:30".
std::string playedname(std::time_t when);
// What --best prints for `listing` of `dir`: the table of the best games,
// or how to record games when the folder holds none.
std::string best_report(const BestListing& listing, const std::string& dir);
// --best: lists the replay folder on standard output, each file that is no
// replay one line on standard error; the exit status.
int print_best();
