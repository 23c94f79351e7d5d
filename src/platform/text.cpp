// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside (a file, the command line) as a message quotes it.
#include "platform/text.h"

#include <cstdio>

// The length of the UTF-8 character at text[i] and its code point; 0 when
// the bytes there are not one.
std::size_t utf8_char(std::string_view text, std::size_t i, unsigned int& point)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) {
        point = c;
        return 1;
    }
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (c >= 0xc2 && c <= 0xdf)
        n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        low = c == 0xe0 ? 0xa0 : 0x80;
        high = c == 0xed ? 0x9f : 0xbf;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        low = c == 0xf0 ? 0x90 : 0x80;
        high = c == 0xf4 ? 0x8f : 0xbf;
    }
    if (n == 0 || i + n > text.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    point = c & (0x7f >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80)
            return 0;
        point = (point << 6) | (byte(i + k) & 0x3f);
    }
    return n;
}

namespace {

// `text` escaped as shown() escapes it, cut after `most` characters.
std::string escaped(std::string_view text, std::size_t most)
{
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++chars) {
        if (chars == most)
            return out + "...";
        unsigned int point = 0;
        const std::size_t n = utf8_char(text, i, point);
        char code[8];
        if (n == 0)
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(text[i]));
        else if (point < 0x20 || (point >= 0x7f && point < 0xa0))
            std::snprintf(code, sizeof code, "\\u%04x", point);
        else
            code[0] = '\0';
        out += code[0] ? std::string_view(code) : text.substr(i, n);
        i += n == 0 ? 1 : n;
    }
    return out;
}

}  // namespace

std::string shown(std::string_view text) { return escaped(text, shownchars); }

std::string shown_whole(std::string_view text) { return escaped(text, std::string::npos); }
