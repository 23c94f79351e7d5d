// The game screen: one game from level set-up to its loss or abandonment,
// with the smell schedule, the turn every 31 ticks, arrivals and the player.
#pragma once

// Where each game's seed comes from: the clock, unless a replay fixes it.
extern unsigned int (*gameseed)();

struct GameLoop {
    static void initialize();
    static bool quitcondition();
    static void logic();
    static void draw();
    // One game turn: forks act, enclosed pieces go, enemies move, blows land.
    static void gametick();
    // Plants a fork under the player unless the cell is enclosed or has one.
    static void placefork();
};
