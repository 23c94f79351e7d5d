// The maker's card, shown once at start, and the seven story pages shown
// before every game.  Both notice keys through the key buffer.
#pragma once

extern int frame;  // the story page shown, 0 to 6

struct IntroLoop {
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
};

struct StartingLoop {
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
};
