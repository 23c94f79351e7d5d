// SPDX-License-Identifier: GPL-3.0-or-later
// JSON from outside, read safely: the bounds a text must keep before the
// JSON library is handed it (no NUL byte, no overlong token, no deep
// nesting, no field twice), and the library's messages made safe to show.
#pragma once

#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

// Scripts and trace lines nest at most four levels deep; deeper input is
// refused while it is parsed, since comparing and writing JSON recurse.
constexpr int maxnesting = 16;
// The most bytes a script or trace line may hold from the start of one
// string, number or word (true, false, null) to the start of the next: the
// JSON library keeps such a stretch whole, several times over while its
// message quotes it.
constexpr std::size_t longestrun = 4u << 20;

// Parses `text` as one JSON value nested at most maxnesting deep, with no
// field twice in an object, no NUL byte and no stretch longer than
// longestrun; throws std::invalid_argument saying what the text does wrong
// ("is not JSON: ...", "is nested deeper than ...", "holds a number out of
// range: ...", "holds more than 4 MiB from the start of one string ..."),
// whatever the JSON library throws.
nlohmann::json parse_json(std::string_view text);

// Why the JSON library cannot safely be handed what follows in a text: a NUL
// byte, which it takes for the end of the text, and more than longestrun
// bytes from the start of one string, number or word (true, false, null) to
// the start of the next, all of which it holds (a long token, a long run of
// white space or of brackets and commas), several times over when it quotes
// them in a message.
struct TextFault : std::invalid_argument {
    TextFault(bool nul, const std::string& what) : std::invalid_argument(what), nul(nul) {}
    bool nul;
};

// Follows the bytes as the JSON library reads them, and throws TextFault at
// the first it must not be handed.
class Watch {
public:
    void see(char c)
    {
        const std::size_t at = read++;
        if (c == '\0')
            throw TextFault(true, "a NUL byte at byte " + std::to_string(at + 1));
        if (instring) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                instring = false;
        } else if (c == '"') {
            instring = true;
            tokenstart = at;
        } else if (c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == ' ' ||
                   c == '\t' || c == '\n' || c == '\r') {
            inword = false;
        } else if (!inword) {
            inword = true;  // a number or a word, or a byte the library refuses
            tokenstart = at;
        }
        if (read - tokenstart > longestrun)
            throw TextFault(false, "more than " + std::to_string(longestrun >> 20) +
                                       " MiB from the start of one string, number or word to the next, from byte " +
                                       std::to_string(tokenstart + 1));
    }

private:
    std::size_t read = 0;        // bytes handed over
    std::size_t tokenstart = 0;  // where the last string, number or word began
    bool instring = false;
    bool escaped = false;  // the byte before was a backslash in a string
    bool inword = false;   // in a number or word
};

// A text's bytes as the JSON library reads them, each shown to a Watch first.
class WatchedText {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    WatchedText(const char* at, Watch& watch) : at(at), watch(&watch) {}
    reference operator*() const { return *at; }
    WatchedText& operator++()
    {
        watch->see(*at++);
        return *this;
    }
    WatchedText operator++(int)
    {
        WatchedText before = *this;
        ++*this;
        return before;
    }
    bool operator==(const WatchedText& other) const { return at == other.at; }
    bool operator!=(const WatchedText& other) const { return at != other.at; }

private:
    const char* at;
    Watch* watch;
};

// What a TextFault says of a text, after its subject ("is not JSON: ...").
std::string text_fault(const TextFault& e);
// What a fault the JSON library found says of a text, after its subject.
std::string library_fault(const nlohmann::json::exception& e);
// The library's message, with the input it quotes shown as shown() shows it.
std::string library_message(const nlohmann::json::exception& e);
// What too deep a nesting says of a text, after its subject.
std::string nesting_fault();
// A JSON value as a message shows it.
std::string shown_json(const nlohmann::json& value);
