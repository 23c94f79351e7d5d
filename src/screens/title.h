// SPDX-License-Identifier: GPL-3.0-or-later
// The title menu: "Brakmoor" with Start and Exit, and B for the best games.
// Keys are read as states once a step and act on fresh presses only.
#pragma once

struct TitleLoop {
    static bool begin;      // Start was chosen
    static int selected;    // the highlighted item: 0 Start, 1 Exit
    static bool upheld;     // Up was down at the previous step
    static bool downheld;   // Down was down at the previous step
    static bool spaceheld;  // Space down without a release since the screen started
    static bool best;       // B asked for the best games
    static bool bheld;      // B was down at the previous step

    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
};
