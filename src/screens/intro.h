// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's card, shown once at start, and the seven story pages shown
// before every game.  Both notice keys through the key buffer.
#pragma once

#include <vector>

// A line of a story page: its text and the canvas position it is drawn at.
struct StoryLine {
    const char* text;
    int x, y;
};
constexpr int storypages = 7;

extern int frame;  // the story page shown, 0 to storypages - 1

// The lines of story page `page` (0 to storypages - 1), top to bottom.
std::vector<StoryLine> storylines(int page);

// The maker's card, "Vornhale presents", once at the start.
struct IntroLoop {
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
};

// The story's pages before each game (the name is the design's: the screen
// that starts a game).
struct StartingLoop {
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
};
