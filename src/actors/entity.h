// SPDX-License-Identifier: GPL-3.0-or-later
// The actors: the player and the two enemy kinds.  One actor stands on one
// cell and faces one of four directions (0 up, 1 down, 2 left, 3 right).
#pragma once

// Base tiles of the enemy kinds: the tile of the up-facing sprite, and of the
// body left when skewered; the other facings follow it.
constexpr int swordsmanbasetile = 0;
constexpr int peasantbasetile = 20;

// The code is a sprite or body of the kind with base tile `basetile`.
bool bodyof(int code, int basetile);

class Entity {
public:
    int x = 0;
    int y = 0;
    int basetile = 0;  // tile of the up-facing sprite; facings are basetile + dir
    int dir = 0;

    virtual void move() {}  // one game turn
    virtual void draw() {}
    virtual ~Entity() = default;

    // One step up the smell fields, if a free neighbour beats the own scent.
    void follow_smell();
};

class Player : public Entity {
public:
    void draw() override;
};

class Peasant : public Entity {
public:
    Peasant();  // draws its facing
    void move() override;
};

class Swordsman : public Entity {
public:
    Swordsman();  // draws its facing
    void move() override;
};
