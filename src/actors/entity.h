// The actors: the player and the two enemy kinds.  One actor stands on one
// cell and faces one of four directions (0 up, 1 down, 2 left, 3 right).
#pragma once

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
