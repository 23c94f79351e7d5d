// SPDX-License-Identifier: GPL-3.0-or-later
// Files the game keeps for the player (settings, replays): where they lie,
// and their writing whole or not at all, through a temporary file beside the
// real one, flushed to disk, then renamed into place; and the sweeping of
// the temporary files that a killed game left behind, keeping whole ones.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// The XDG base directory `variable` names when it is an absolute path, else
// $HOME/`fallback` when HOME is one, followed by "/" and `below`; empty
// without either.
std::string xdg_path(const char* variable, const char* fallback, const std::string& below);
// Makes `dir` and each missing parent, mode 0700, but never the home
// directory itself: a missing $HOME stays missing.  0, or the errno of the
// first that could not be made.
int make_dirs(const std::string& dir);
// Writes `text` as the file `path`, through a temporary file renamed over it,
// then syncs the folder; a file replaced keeps its mode.  0, or the errno of
// the first step that failed; the temporary file is then removed and `path`
// left as it was.
int write_whole(const std::string& path, const std::string& text);
// The same for a new file that replaces none: the first free one of
// names(1), names(2), ... is claimed at once, so that a name another process
// takes meanwhile is never replaced, also on a file system that has neither
// a rename that refuses a taken name nor hard links (an exclusive create
// reserves it).  The path taken goes in `taken`.
int write_new(const std::function<std::string(int)>& names, const std::string& text, std::string& taken);
// The name of the real file whose temporary file (above) is `name`, without
// their folder: `name` is "." + that name + ".brakmoor-tmp-" + six
// characters.  Empty when `name` is no such file.
std::string temporary_of(const std::string& name);

// How long a temporary file must have stood unchanged before a sweep takes
// it: far longer than any write, so that a writer on another machine sharing
// the folder, whose lock may not reach this one, is long gone, with room for
// that machine's clock to be off by some minutes.
constexpr std::chrono::hours leftoverage{1};
// What a sweep of one folder takes.
struct Leftovers {
    // Whether `name` is a file the game writes in the folder: only its
    // temporary files are swept.
    std::function<bool(const std::string& name)> ours;
    // Whether `text` is a whole file of that kind: such a leftover is given
    // the first free one of numbered(name, 1), numbered(name, 2), ... in the
    // folder instead of being removed.  Empty: none is kept.
    std::function<bool(const std::string& text)> whole;
    std::function<std::string(const std::string& name, int n)> numbered;
    // The largest leftover `whole` judges; a larger one is left as it is, as is
    // one for which `whole` throws.
    std::size_t largest = 0;
};
// Sweeps `dir` of the temporary files of files `what.ours` accepts whose
// writer is gone: no process holds their lock and they have stood unchanged
// for `leftoverage`.  Each is given its name when `what.whole` holds for it,
// else removed.  A name that is not a regular file is never opened; every
// other file stays.
void sweep_temporaries(const std::string& dir, const Leftovers& what);

// Counts as a write of this process under way for as long as it lives: the
// making of a file's text as well as the write itself, which the way out
// lets finish (see install_exit_handlers).
class WriteUnderWay {
public:
    WriteUnderWay();
    ~WriteUnderWay();
    WriteUnderWay(const WriteUnderWay&) = delete;
    WriteUnderWay& operator=(const WriteUnderWay&) = delete;
};
// A write handed to a thread of its own, from when it is handed over until
// it is done: writes_finish_within waits for it too.
void write_handed_over();
void handed_write_done();
// Waits until no write of this process is under way, for at most `bound`;
// true when none is.
bool writes_finish_within(std::chrono::milliseconds bound);
