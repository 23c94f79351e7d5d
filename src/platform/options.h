// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: the choices and actions that the table of choices
// spells (--scale N or --scale=N, --help, --version, --play FILE or a FILE
// alone), its usage text, and a refusal naming what is wrong.
#pragma once

#include "platform/choices.h"

#include <string>

struct CommandLine {
    Choices choices;
    bool help = false;     // --help: print the usage, exit 0
    bool best = false;     // --best: list the best recorded games, exit 0
    bool version = false;  // --version: print the version, exit 0
    std::string play;      // --play FILE or a FILE alone: the replay to show; empty for none
    std::string error;     // what is wrong with the command line; empty when nothing
};

// Reads argv[1..argc-1].  Later options override earlier ones.  A scale with
// no display chosen opens a window: the factor is a window's.
CommandLine parse_command_line(int argc, const char* const* argv);
// The usage text that --help prints and a refused command line follows with.
std::string usage();
