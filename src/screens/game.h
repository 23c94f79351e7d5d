// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen: one game from level set-up to its loss or abandonment,
// with the smell schedule, the turn every 31 ticks, arrivals and the player.
// `draw` is in screens/gamedraw.cpp.
#pragma once

// A logic step that finds `other_count` above `turnticks` runs a turn and
// sets the clock back to 0, so in steady running a turn comes every
// `turnperiod` ticks.
constexpr int turnticks = 30;
constexpr int turnperiod = turnticks + 1;

// The game is lost when empire + this < maxempire.
constexpr unsigned int shrinklimit = 10;

// Above this score every newcomer is a swordsman.
constexpr unsigned int allswordsmenkills = 300;

// Where a played game's seed comes from: the clock, unless a test or a
// measuring probe puts its own source in.
extern unsigned int (*gameseed)();

// The keys down at one logic step, as the game screen reads them.
struct Keys {
    bool up = false, down = false, left = false, right = false, esc = false;
};
// The arrow keys and Esc as the keyboard holds them now.
Keys keyboard_keys();

// The game screen: one game from its start to its loss or Esc.
struct GameLoop {
    static constexpr bool ingame = true;  // P pauses it
    // A new game from the seed `gameseed` draws.
    static void initialize();
    // A new game from `seed`, as a replay holds it.
    static void start(unsigned int seed);
    static bool quitcondition();
    // One logic step with the keyboard's keys.
    static void logic();
    // One logic step with `keys` down, wherever they come from.
    static void step(const Keys& keys);
    static void draw();
    // One game turn: forks act, enclosed pieces go, enemies move, blows land.
    static void gametick();
    // Plants a fork under the player unless the cell is enclosed or has one.
    static void placefork();
};
