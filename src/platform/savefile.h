// SPDX-License-Identifier: GPL-3.0-or-later
// Files the game keeps for the player (settings, replays): where they lie,
// and their writing whole or not at all, through a temporary file beside the
// real one, flushed to disk, then renamed into place; and the sweeping of
// the temporary files that a killed game left behind.
#pragma once

#include <chrono>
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
// then syncs the folder.  0, or the errno of the first step that failed; the
// temporary file is then removed and `path` left as it was.
int write_whole(const std::string& path, const std::string& text);
// The same for a new file that replaces none: the first free one of
// names(1), names(2), ... is claimed at once, so that a name another process
// takes meanwhile is never replaced.  The path taken goes in `taken`.
int write_new(const std::function<std::string(int)>& names, const std::string& text, std::string& taken);
// Whether `name` (without its folder) is one of the temporary files above:
// "." + the real file's name + ".brakmoor-tmp-" + six characters.
bool is_temporary(const std::string& name);
// Removes from `dir` the temporary files whose writer is gone (none holds
// its lock any more), leaving those being written and every other file.
void sweep_temporaries(const std::string& dir);
// Waits until no write of this process is under way, for at most `bound`;
// true when none is.
bool writes_finish_within(std::chrono::milliseconds bound);
