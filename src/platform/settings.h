// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: the player's display, scale, loop, recording and music
// choices kept between runs in the XDG config directory.  Read line by line,
// a bad entry costing only itself; rewritten by merging the entries changed
// in play into the file as it is then, off the main thread, whole or not at all.
#pragma once

#include "platform/choices.h"

#include <cstddef>
#include <string>
#include <vector>

// $XDG_CONFIG_HOME/brakmoor, else $HOME/.config/brakmoor; empty without either.
std::string settingsdir();
// The file in `dir`: dir + "/settings.cfg".
std::string settingsfile(const std::string& dir);

// Lines of warning said about one file, beyond which one more line counts the rest.
constexpr std::size_t maxwarnings = 5;

// What read_settings found in a file.
struct SettingsRead {
    Choices choices;                    // each entry that holds a good value
    std::vector<std::string> warnings;  // one line each: maxwarnings bad lines at most, one counting
                                        // the rest, one for an entry named twice
    bool damaged = false;               // ignored whole: no choices, one warning
};

// The file at `path`; a missing file holds no choices, and a byte-order mark
// at its start is passed over.  A file that is damaged as a whole (not a
// regular file, over 64 KiB, unreadable, not text, a line with no name before
// its '=') is ignored with one line saying why.  Otherwise each bad line (a
// value that is not one of its entry's, an unknown entry or section, an entry
// outside the [brakmoor] section) costs one line and only itself, and an entry
// named twice one line, the first of the two counting.
SettingsRead read_settings(const std::string& path);

// Merges the entries set in `changed` into the settings file in `dir`, under
// a lock on the folder that holds it, which other games take too: the file is
// read again and only those entries' values are replaced or added, every
// other line kept as it is.  A symbolic link is followed and stays: its
// target is replaced, keeping its mode.  The directory is made when missing.
// False, with one line in `warning`, when that cannot be done (a damaged file
// included); the file is then left as it was.
bool update_settings(const std::string& dir, const Choices& changed, std::string& warning);

// Hands the entries set in `changed` to a thread of the settings' own, which
// merges them as update_settings does; entries handed before it got to them
// are merged with these, the later value counting.  A write that fails is
// said once on standard error, and later ones to that folder are then dropped.  A handed
// write counts as a write under way (writes_finish_within) until it is done,
// and the process's exit waits for it.
void update_settings_later(const std::string& dir, const Choices& changed);
// Waits until every write handed to update_settings_later is done.
void settings_updated();

// Sweeps what a game killed while it wrote the settings left behind (see
// sweep_temporaries): in `dir`, and beside the file its settings file leads
// to when that is a link, where the write through the link puts it.
void sweep_settings(const std::string& dir);

// Where the choices made in play (Alt+Enter's display, M's mute) are kept:
// the settings folder, and whether its file may be rewritten at all (not
// when it was damaged as a whole at the start).
void keep_settings_in(const std::string& dir, bool savable);
// Hands the entries set in `changed` to update_settings_later for that
// folder, unless it may not be rewritten; before keep_settings_in, to the
// folder settingsdir() names then.
void keep_settings(const Choices& changed);
