// SPDX-License-Identifier: GPL-3.0-or-later
// The best-games screen, opened with B on the title: the list --best prints,
// in the title's look, Up and Down to choose, Space to watch the chosen game,
// Esc back to the title.  Replays the index does not know are read by a
// process of its own, which hands each file's entry over as it is done, so
// the screen keeps answering while a large folder is read.
#pragma once

#include <string>

struct BestLoop {
    static int selected;  // the highlighted row, kept when the screen comes back after a game watched
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
    // The file chosen with Space, in the replay folder; empty when Esc went back.
    static std::string chosen();
    // The folder is still being read.
    static bool reading();
    // Stops the reading of the folder if it still runs, and keeps what it read in the index.
    static void finish();
};

// From the title's B: the best-games screen, and each game chosen there
// watched as --play shows it, until Esc goes back to the title.
void show_best();
