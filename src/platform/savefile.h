// Files the game keeps for the player (settings, replays): where they lie,
// and their writing whole or not at all, through a temporary file beside the
// real one, flushed to disk, then renamed over it.
#pragma once

#include <string>

// The XDG base directory `variable` names when it is an absolute path, else
// $HOME/`fallback`, followed by "/" and `below`; empty without either.
std::string xdg_path(const char* variable, const char* fallback, const std::string& below);
// Makes `dir` and each missing parent, mode 0700.  0, or the errno of the
// first that could not be made.
int make_dirs(const std::string& dir);
// Writes `text` as the file `path` through `path` + ".XXXXXX" renamed over it.
// 0, or the errno of the first step that failed; the temporary file is then
// removed and `path` left as it was.
int write_whole(const std::string& path, const std::string& text);
