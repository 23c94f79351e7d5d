// SPDX-License-Identifier: GPL-3.0-or-later
// brakmoor-choices README.md GUIDE MANPAGE: writes the options, from the
// game's table of choices, into the README and the player's guide (the table
// under "| Option | What |") and the manual page (its SYNOPSIS and OPTIONS,
// each up to the first .PP or .SH), and each one's example of a settings
// file (the "key = value" lines after "[brakmoor]"), leaving every other
// line as it is.
#include "platform/choices.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool readme_row(const std::string& line) { return line.rfind("|", 0) == 0; }
bool example_line(const std::string& line) { return line.find(" = ") != std::string::npos; }
bool manual_line(const std::string& line) { return line.rfind(".PP", 0) != 0 && line.rfind(".SH", 0) != 0; }

// `path` with the lines from `first` on (after it when `after`) that `within`
// holds replaced by `text`; false when `first` is not there or the file cannot be written.
bool splice(const char* path, const std::string& first, bool after, bool (*within)(const std::string&),
            const std::string& text)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string out, line;
    bool found = false;
    while (std::getline(in, line)) {
        if (found || line != first) {
            out += line + "\n";
            continue;
        }
        found = true;
        if (after)
            out += line + "\n";  // else `text` begins with it
        out += text;
        bool more = true;
        while ((more = static_cast<bool>(std::getline(in, line))) && within(line)) {
        }
        if (more)
            out += line + "\n";
    }
    in.close();
    if (!found)
        return false;
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o << out;
    return static_cast<bool>(o.flush());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: brakmoor-choices README.md GUIDE MANPAGE\n", stderr);
        return 2;
    }
    if (!splice(argv[1], "| Option | What |", false, readme_row, readme_options())) {
        std::fprintf(stderr, "brakmoor-choices: no '| Option | What |' table written in %s\n", argv[1]);
        return 1;
    }
    if (!splice(argv[2], "| Option | What |", false, readme_row, guide_options())) {
        std::fprintf(stderr, "brakmoor-choices: no '| Option | What |' table written in %s\n", argv[2]);
        return 1;
    }
    for (int i = 1; i < argc; ++i)
        if (!splice(argv[i], "[brakmoor]", false, example_line, settings_example())) {
            std::fprintf(stderr, "brakmoor-choices: no example of a settings file written in %s\n", argv[i]);
            return 1;
        }
    if (!splice(argv[3], ".SH SYNOPSIS", true, manual_line, manual_synopsis()) ||
        !splice(argv[3], ".SH OPTIONS", true, manual_line, manual_options())) {
        std::fprintf(stderr, "brakmoor-choices: no .SH SYNOPSIS and OPTIONS written in %s\n", argv[3]);
        return 1;
    }
    return 0;
}
