// Wall pieces: the only kind the game plants is the fork, whose four prongs
// skewer the enemies beside it.
#pragma once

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
    bool arms[4] = {false, false, false, false};  // out on side up, down, left, right

    void process() override;
    void draw() override;
};
