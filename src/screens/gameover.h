// SPDX-License-Identifier: GPL-3.0-or-later
// The summary after a lost game: score, final and largest empire, and why
// the game was lost.  Ends on a key after one second.
#pragma once

struct GameOverLoop {
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
};
