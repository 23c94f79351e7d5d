// SPDX-License-Identifier: GPL-3.0-or-later
// Wall pieces: the only kind the game plants is the fork, whose four prongs
// skewer the enemies beside it.
#pragma once

#include "playfield/grid.h"

class BloodWall {
public:
    int x = 0;
    int y = 0;

    virtual void process() {}  // one game turn
    virtual ~BloodWall() = default;
    virtual void draw() {}
};

class Fork : public BloodWall {
public:
    bool arms[directions] = {false, false, false, false};  // out on that side, by direction

    void process() override;
    void draw() override;
};
