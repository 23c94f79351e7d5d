// SPDX-License-Identifier: GPL-3.0-or-later
// The lists of enemies and wall pieces: lookups by cell, removal order and
// ownership, the kill counters and the bodies a removed fork leaves.
#include "playfield_fixture.h"

#include <string>
#include <vector>

namespace {

// An enemy that counts its own destruction, to show the lists own their entries.
int destroyed = 0;
struct Tracked : Entity {
    ~Tracked() override { ++destroyed; }
};
struct TrackedWall : Fork {
    ~TrackedWall() override { ++destroyed; }
};

class Lists : public Playfield {
protected:
    // The count is zeroed after the base set-up, so that tracked entries destroyed there do not
    // count. Tests with several cases call this by hand between them.
    void SetUp() override
    {
        Playfield::SetUp();
        destroyed = 0;
    }
    // The list owns the enemy; the pointer returned is for comparing and stays good until that
    // entry is removed, even when the entry moves to another slot.
    Entity* add(int x, int y)
    {
        enemies.push_back(std::make_unique<Tracked>());
        enemies.back()->x = x;
        enemies.back()->y = y;
        return enemies.back().get();
    }
    std::vector<Entity*> order() const
    {
        std::vector<Entity*> out;
        for (const auto& e : enemies)
            out.push_back(e.get());
        return out;
    }
};

TEST_F(Lists, LookupsTakeTheFirstMatchInListOrder)
{
    // Two enemies share (6,6), and q, added first, is the one the lookup must give.
    Entity* p = add(4, 4);
    Entity* q = add(6, 6);
    add(6, 6);
    EXPECT_EQ(enemyat(4, 4), p);
    EXPECT_EQ(enemyat(6, 6), q);
    EXPECT_EQ(enemyat(5, 5), nullptr);
    // Coordinates off the grid must give no enemy rather than fail.
    EXPECT_EQ(enemyat(-1, 4), nullptr);
    EXPECT_EQ(enemyat(4, 17), nullptr);

    EXPECT_EQ(wallindex(3, 3), -1);
    add_fork(3, 3);
    add_fork(8, 2);
    add_fork(8, 2);
    EXPECT_EQ(wallindex(3, 3), 0);
    EXPECT_EQ(wallindex(8, 2), 1);
    EXPECT_EQ(wallindex(9, 2), -1);
}

TEST_F(Lists, RemovalMovesTheLastEntryIntoTheFreedSlot)
{
    struct Case {
        int removed;  // index of P, Q, R
        // The entries expected afterwards, as indices in their new order. Removing P from P, Q, R
        // puts R in slot 0 and gives R, Q, so {2, 1}; removing R, the last, moves nothing.
        std::vector<int> left;
    } cases[] = {{0, {2, 1}}, {1, {0, 2}}, {2, {0, 1}}};
    for (const Case& c : cases) {
        SetUp();
        Entity* pqr[3] = {add(2, 2), add(3, 3), add(4, 4)};
        delenemyat(pqr[c.removed]->x, pqr[c.removed]->y);
        std::vector<Entity*> expected;
        for (int i : c.left)
            expected.push_back(pqr[i]);
        EXPECT_EQ(order(), expected) << "removing entry " << c.removed;
        EXPECT_EQ(destroyed, 1);
    }
}

TEST_F(Lists, RemovingAWallMovesTheLastPieceIntoItsSlotAndDestroysIt)
{
    // This piece is given no cell; the test relies on its starting position being (0,0), where
    // delwallat then finds it.
    walls.push_back(std::make_unique<TrackedWall>());
    BloodWall* q = add_fork(3, 3);
    BloodWall* r = add_fork(4, 4);
    delwallat(0, 0);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[0].get(), r);
    EXPECT_EQ(walls[1].get(), q);
    EXPECT_EQ(destroyed, 1);
    // No piece is left at (0,0), so the second call must change nothing.
    delwallat(0, 0);
    EXPECT_EQ(walls.size(), 2u);
}

TEST_F(Lists, OnlyTheFirstEnemyOnACellIsRemovedAndItsCellKeepsBodyAndFlag)
{
    add(5, 5);
    Entity* second = add(5, 5);
    // A body code and a flag set by hand, to show that removing an enemy touches the lists and
    // counters but not the cell.
    tiles[5][5] = 22;
    obstacles[5][5] = true;
    delenemyat(5, 5);
    EXPECT_EQ(order(), std::vector<Entity*>{second});
    EXPECT_EQ(tiles[5][5], 22);
    EXPECT_TRUE(obstacles[5][5]);
}

TEST_F(Lists, KillsGrowTheEmpireAndBlowsDoNotLowerItsMaximum)
{
    empire = 5;
    maxempire = 5;
    for (int i = 0; i < 4; ++i)
        add(2 + i, 2);
    delenemyat(2, 2);
    delenemyat(3, 2);
    delenemyat(4, 2);
    EXPECT_EQ(kills, 3u);
    // Three kills raise the empire from 5 to 8, and the maximum follows.
    EXPECT_EQ(empire, 8u);
    EXPECT_EQ(maxempire, 8u);
    --empire;  // a swordsman's blow on a flagged cell
    delenemyat(5, 2);
    EXPECT_EQ(kills, 4u);
    // The blow took the empire from 8 to 7 and this kill brings it back to 8. That does not pass
    // the old maximum, so maxempire stays at 8 while kills goes on to 4.
    EXPECT_EQ(empire, 8u);
    EXPECT_EQ(maxempire, 8u);
}

TEST_F(Lists, RemovingNoEnemyChangesNothing)
{
    add(5, 5);
    // Three different values, with the empire below its maximum, so that a stray change to one of
    // them shows.
    kills = 2;
    empire = 3;
    maxempire = 7;
    delenemyat(5, 6);
    delenemyat(-1, 5);
    EXPECT_EQ(enemies.size(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(kills, 2u);
    EXPECT_EQ(empire, 3u);
    EXPECT_EQ(maxempire, 7u);
}

TEST_F(Lists, NoEnemyAtIsFalseOnBloodAndOnEnemies)
{
    // Blood or an enemy makes a cell not free, whatever the other is; rock and tree alone leave it
    // free.
    struct Case {
        int code;
        bool enemy;
        bool free;
    } cases[] = {
        {tile_grass, false, true}, {tile_rock, false, true},   {tile_tree, false, true},
        {21, false, true},         {2, false, true},           {tile_blood, false, false},
        {tile_blood2, false, false}, {tile_grass, true, false}, {tile_rock, true, false},
    };
    for (const Case& c : cases) {
        SetUp();
        tiles[8][8] = c.code;
        if (c.enemy)
            add(8, 8);
        EXPECT_EQ(noenemyat(8, 8), c.free) << "code " << c.code << (c.enemy ? " with enemy" : "");
    }
}

TEST_F(Lists, ARemovedForkTurnsThePendingBodiesToGrassAndKeepsTheirFlags)
{
    Fork* fork = add_fork(10, 8);
    // Arm 0 reaches up to (10,7) and arm 3 right to (11,8). Only these two are set, so (10,9)
    // below must be left alone.
    fork->arms[0] = true;
    fork->arms[3] = true;
    tiles[10][8] = tile_blood;
    tiles[10][7] = 21;
    tiles[11][8] = 2;
    tiles[10][9] = 20;  // a body with its arm in stays
    obstacles[10][7] = obstacles[11][8] = true;
    delwallat(10, 8);
    EXPECT_TRUE(walls.empty());
    EXPECT_EQ(tiles[10][7], tile_grass);
    EXPECT_EQ(tiles[11][8], tile_grass);
    EXPECT_EQ(tiles[10][9], 20);
    EXPECT_EQ(tiles[10][8], tile_blood);
    // The tiles turn to grass but the obstacle flags on both cells outlast the fork.
    EXPECT_TRUE(obstacles[10][7]);
    EXPECT_TRUE(obstacles[11][8]);
}

TEST_F(Lists, AForkOnTheEdgeWithAnArmOverTheEdgeWritesNothingOutside)
{
    // An unchecked write to (1, -1) would land on (0, 16) of the x-major array.
    Fork* top = add_fork(1, 0);
    top->arms[0] = true;
    // Its arm 3 points to x 22, one past the last column.
    Fork* right = add_fork(21, 3);
    right->arms[3] = true;
    // Set to something other than grass, since grass is what a removed fork writes and would
    // otherwise go unseen.
    tiles[0][16] = tile_blood;
    delwallat(1, 0);
    delwallat(21, 3);
    EXPECT_EQ(tiles[0][16], tile_blood);
    EXPECT_TRUE(walls.empty());
}

}  // namespace
