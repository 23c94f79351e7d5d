// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: the player's display, scale, loop, recording and music
// choices kept between runs in the XDG config directory.  Read with the library's configuration
// functions; written only when a choice changes, whole or not at all.
#pragma once

#include "platform/options.h"

#include <string>

// $XDG_CONFIG_HOME/brakmoor, else $HOME/.config/brakmoor; empty without either.
std::string settingsdir();
// The file in `dir`: dir + "/settings.cfg".
std::string settingsfile(const std::string& dir);

// The choices in the file at `path`; a missing file holds none, and a
// byte-order mark at its start is passed over.  A file that is damaged in any
// way (not a regular file, over 64 KiB, unreadable, an unknown entry or value,
// a line with no name before its '=') gives no choices and, in `warning`, one
// line saying what was ignored.  An entry named twice gives the choices, the
// first of the two counting, and one line in `warning` saying so.
Choices read_settings(const std::string& path, std::string& warning);

// Writes `chosen` as the settings file in `dir`, creating the directory, through
// a temporary file renamed over the old one.  False, with one line in `warning`,
// when that cannot be done; the old file is then left as it was.
bool write_settings(const std::string& dir, const Choices& chosen, std::string& warning);
