// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside (a file, the command line, the environment) as a
// message may quote it, whatever bytes it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 character at text[i] (which must lie inside), and
// its code point in `point`; 0 when the bytes there are not one.
std::size_t utf8_char(std::string_view text, std::size_t i, unsigned int& point);

// Text from a file as a message may quote it: control characters (C0, DEL,
// C1) written as \u00XX, bytes that are not UTF-8 as \xXX, and cut after
// `shownchars` characters with "..." after it.
constexpr std::size_t shownchars = 60;
std::string shown(std::string_view text);
// A file name or another text a message names whole, escaped as shown() escapes it.
std::string shown_whole(std::string_view text);
