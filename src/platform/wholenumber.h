// SPDX-License-Identifier: GPL-3.0-or-later
// A whole number from the text of an argument or a setting: plain decimal
// digits and a range, nothing the C library would also take (a sign, a
// space, a trailing letter).  Header-only, for the tools that list a few of
// the game's sources and not its library.
#pragma once

#include <optional>
#include <string>

// The number `text` spells in decimal digits alone, if it lies from `least`
// to `most` (0 <= least <= most); none otherwise, also for an empty text.
inline std::optional<long long> whole_number(const std::string& text, long long least, long long most)
{
    if (text.empty())
        return std::nullopt;
    long long n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        if (digit > most || n > (most - digit) / 10)
            return std::nullopt;  // past `most`, however many digits follow
        n = n * 10 + digit;
    }
    if (n < least)
        return std::nullopt;
    return n;
}
