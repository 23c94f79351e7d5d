// SPDX-License-Identifier: GPL-3.0-or-later
// The smell fields and enemy movement: the in-place sweeps with their exact
// single-precision values, the smell step's order and ties, and the
// swordsman's choice of a blood cell to strike.
#include "playfield_fixture.h"

#include <cmath>
#include <vector>

namespace {

using Smell = Playfield;

TEST_F(Smell, OneBloodCellAfterOneAndTwoScentSweeps)
{
    tiles[10][8] = tile_blood;
    update_scent();
    struct Value {
        int x, y;
        float v;
    };
    const Value first[] = {{10, 8, 1.0f},    {10, 9, 0.25f},  {11, 8, 0.25f}, {11, 9, 0.125f},
                           {12, 8, 0.0625f}, {10, 10, 0.0625f}, {9, 8, 0.0f},  {10, 7, 0.0f}};
    for (const Value& e : first)
        EXPECT_EQ(scent[e.x][e.y], e.v) << "first sweep at " << e.x << "," << e.y;
    update_scent();
    const Value second[] = {{10, 8, 1.0f},      {9, 8, 0.25f}, {10, 7, 0.25f},
                            {10, 9, 0.328125f}, {11, 8, 0.328125f}};
    for (const Value& e : second)
        EXPECT_EQ(scent[e.x][e.y], e.v) << "second sweep at " << e.x << "," << e.y;
}

TEST_F(Smell, GrassBetweenFourBloodCellsNeedsTwoSweepsToReachOne)
{
    blood(9, 8);
    blood(11, 8);
    blood(10, 7);
    blood(10, 9);
    update_scent();
    EXPECT_EQ(scent[10][8], 0.5f);  // left and up are this sweep's, right and down still 0
    update_scent();
    EXPECT_EQ(scent[10][8], 1.0f);
}

TEST_F(Smell, CellsThatAreNotGrassTakeTheirSourceValueInEachField)
{
    struct Case {
        int code;
        float scentvalue, perfumevalue;
    } cases[] = {
        {tile_rock, 0.0f, 0.0f},  {tile_tree, 0.0f, 0.0f},    {1, 0.0f, 0.0f},
        {22, 0.0f, 0.0f},         {tile_blood, 1.0f, 0.0f},   {tile_blood3, 1.0f, 0.0f},
        {tile_siren1, 0.0f, 4.0f}, {tile_siren4, 0.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        tiles[6][6] = c.code;
        scent[6][6] = perfume[6][6] = 0.75f;
        update_scent();
        update_perfume();
        EXPECT_EQ(scent[6][6], c.scentvalue) << "code " << c.code;
        EXPECT_EQ(perfume[6][6], c.perfumevalue) << "code " << c.code;
    }
}

TEST_F(Smell, RocksAllRoundLeaveGrassAtZero)
{
    for (const Cell& r : {Cell{9, 8}, Cell{11, 8}, Cell{10, 7}, Cell{10, 9}})
        tiles[r.first][r.second] = tile_rock;
    scent[10][8] = 0.5f;
    update_scent();
    EXPECT_EQ(scent[10][8], 0.0f);
}

TEST_F(Smell, PerfumeSpreadsFromASirenTheSameWay)
{
    tiles[10][8] = tile_siren3;
    update_perfume();
    EXPECT_EQ(perfume[10][8], 4.0f);
    EXPECT_EQ(perfume[10][9], 1.0f);
    EXPECT_EQ(perfume[11][9], 0.5f);
    EXPECT_EQ(perfume[9][8], 0.0f);
    EXPECT_EQ(scent[10][9], 0.0f);
}

TEST_F(Smell, WithoutSirensPerfumeStaysZero)
{
    tiles[10][8] = tile_blood;
    for (int i = 0; i < 50; ++i)
        update_perfume();
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            ASSERT_EQ(perfume[x][y], 0.0f) << x << "," << y;
}

TEST_F(Smell, TheRingIsReadAsANeighbourButNeverWritten)
{
    scent[0][5] = 2.0f;
    scent[21][9] = 2.0f;
    tiles[0][5] = tile_blood;  // the ring keeps its value whatever lies there
    update_scent();
    EXPECT_EQ(scent[0][5], 2.0f);
    EXPECT_EQ(scent[21][9], 2.0f);
    EXPECT_EQ(scent[1][5], 0.5f);
    EXPECT_EQ(scent[20][9], 0.5f);
    for (int x = 0; x < xtiles; ++x) {
        EXPECT_EQ(scent[x][0], 0.0f);
        EXPECT_EQ(scent[x][16], 0.0f);
    }
}

// The neighbour sum is single precision, added left, right, up, down: with
// tiny = 2^-24, 1 + tiny rounds back to 1 in float but tiny + tiny + 1 does not.
TEST_F(Smell, TheNeighbourSumIsFloatAddedLeftRightUpDown)
{
    const float tiny = std::ldexp(1.0f, -24);
    const float above = std::nextafter(0.25f, 1.0f);
    struct Case {
        float left, right, up, down, mean;
    } cases[] = {
        {1.0f, tiny, tiny, 0.0f, 0.25f},   // summed in double it would be `above`
        {tiny, tiny, 1.0f, 0.0f, above},   // summed up-first it would be 0.25
        {tiny, 1.0f, 0.0f, tiny, 0.25f},
        {0.0f, 0.0f, tiny, 1.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SetUp();
        // Cell (1, 1): its left and upper neighbours lie on the ring, so all
        // four hold the values given when it is computed.
        scent[0][1] = c.left;
        scent[2][1] = c.right;
        scent[1][0] = c.up;
        scent[1][2] = c.down;
        update_scent();
        EXPECT_EQ(scent[1][1], c.mean)
            << c.left << " " << c.right << " " << c.up << " " << c.down;
    }
}

// The smell step over the neighbours of (10, 8).
struct StepCase {
    const char* what;
    float own;
    float scents[4];    // left, right, up, down
    float perfumes[4];  // left, right, up, down
    bool blocked[4];    // left, right, up, down
    int dir;            // expected facing; it starts up (0)
    Cell to;
};

TEST_F(Smell, TheStepTakesTheFirstStrictlyBestFreeNeighbour)
{
    const StepCase cases[] = {
        {"left and up tie: left wins", 0.1f, {0.5f, 0, 0.5f, 0}, {}, {}, 2, {9, 8}},
        {"right beats left", 0.1f, {0.4f, 0.5f, 0, 0}, {}, {}, 3, {11, 8}},
        {"down is last and still wins", 0.0f, {0.1f, 0.2f, 0.3f, 0.4f}, {}, {}, 1, {10, 9}},
        {"equal to the own scent stays", 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}, {}, {}, 0, {10, 8}},
        {"nothing above zero stays", 0.0f, {}, {}, {}, 0, {10, 8}},
        {"perfume counts on neighbours", 0.2f, {0.3f, 0, 0, 0}, {0, 0, 0, 0.6f}, {}, 1, {10, 9}},
        {"scent then perfume of one neighbour", 0.0f, {0.3f, 0.5f, 0, 0}, {0.7f, 0, 0, 0}, {},
         2, {9, 8}},
        {"perfume tie with a later scent keeps the earlier", 0.0f, {0, 0, 0.6f, 0},
         {0.6f, 0, 0, 0}, {}, 2, {9, 8}},
        {"blocked best is skipped", 0.1f, {0.9f, 0.3f, 0.2f, 0}, {}, {true}, 3, {11, 8}},
        {"blocked perfume too", 0.1f, {0, 0.3f, 0, 0}, {4.0f, 0, 0, 0}, {true}, 3, {11, 8}},
        {"all blocked stays", 0.0f, {1, 1, 1, 1}, {}, {true, true, true, true}, 0, {10, 8}},
    };
    const Cell neighbours[4] = {{9, 8}, {11, 8}, {10, 7}, {10, 9}};
    for (const StepCase& c : cases) {
        SetUp();
        Peasant* p = add_enemy<Peasant>(10, 8, 0);
        scent[10][8] = c.own;
        perfume[10][8] = 8.0f;  // the own cell's perfume plays no part
        for (int i = 0; i < 4; ++i) {
            scent[neighbours[i].first][neighbours[i].second] = c.scents[i];
            perfume[neighbours[i].first][neighbours[i].second] = c.perfumes[i];
            obstacles[neighbours[i].first][neighbours[i].second] = c.blocked[i];
        }
        p->move();
        EXPECT_EQ(Cell(p->x, p->y), c.to) << c.what;
        EXPECT_EQ(p->dir, c.dir) << c.what;
        EXPECT_TRUE(flagdelete2.empty()) << c.what;
    }
}

TEST_F(Smell, AStepMovesTheFlagAndClearsTheScentOfTheNewCell)
{
    tiles[9][8] = tile_rock;  // the flag belongs to the cell, not the rock
    Peasant* p = add_enemy<Peasant>(9, 8, 0);
    scent[10][8] = 0.5f;
    perfume[10][8] = 0.5f;
    p->move();
    EXPECT_EQ(Cell(p->x, p->y), Cell(10, 8));
    EXPECT_FALSE(obstacles[9][8]);
    EXPECT_TRUE(obstacles[10][8]);
    EXPECT_EQ(scent[10][8], 0.0f);
    EXPECT_EQ(perfume[10][8], 0.5f);
    EXPECT_EQ(tiles[9][8], tile_rock);
}

TEST_F(Smell, LaterEnemiesSeeTheCellsEarlierOnesTookAndLeft)
{
    // Both want (10, 8); the first takes it, the second takes its next best.
    scent[10][8] = 0.9f;
    scent[11][7] = 0.3f;
    Peasant* first = add_enemy<Peasant>(9, 8, 0);
    Peasant* second = add_enemy<Peasant>(11, 8, 0);
    for (auto& e : enemies)
        e->move();
    EXPECT_EQ(Cell(first->x, first->y), Cell(10, 8));
    EXPECT_EQ(Cell(second->x, second->y), Cell(11, 7));
    EXPECT_EQ(second->dir, 0);
}

TEST_F(Smell, ASwordsmanStrikesTheFirstBloodLeftRightDownUp)
{
    struct Case {
        const char* what;
        std::vector<Cell> bloodcells;
        Cell struck;
    } cases[] = {
        {"left before up", {{9, 8}, {10, 7}}, {9, 8}},
        {"down before up", {{10, 9}, {10, 7}}, {10, 9}},
        {"right before down", {{10, 9}, {11, 8}}, {11, 8}},
        {"all four", {{9, 8}, {11, 8}, {10, 7}, {10, 9}}, {9, 8}},
        {"up alone", {{10, 7}}, {10, 7}},
    };
    for (const Case& c : cases) {
        SetUp();
        Swordsman* s = add_enemy<Swordsman>(10, 8, 3);
        for (const Cell& b : c.bloodcells)
            blood(b.first, b.second);
        scent[12][8] = scent[11][8] = 0.7f;  // a smell it would otherwise follow
        s->move();
        EXPECT_EQ(flagdelete2, std::vector<Cell>{c.struck}) << c.what;
        EXPECT_EQ(Cell(s->x, s->y), Cell(10, 8)) << c.what;
        EXPECT_EQ(s->dir, 3) << c.what;
        EXPECT_TRUE(obstacles[10][8]) << c.what;
    }
}

TEST_F(Smell, WithoutBloodBesideItASwordsmanStepsAndAPeasantNeverStrikes)
{
    Swordsman* s = add_enemy<Swordsman>(5, 5, 0);
    scent[5][6] = 0.25f;
    s->move();
    EXPECT_TRUE(flagdelete2.empty());
    EXPECT_EQ(Cell(s->x, s->y), Cell(5, 6));
    EXPECT_EQ(s->dir, 1);

    Peasant* p = add_enemy<Peasant>(10, 8, 0);
    blood(9, 8);
    scent[9][8] = 1.0f;  // blood is flagged in play; here it is free, so the peasant walks in
    p->move();
    EXPECT_TRUE(flagdelete2.empty());
    EXPECT_EQ(Cell(p->x, p->y), Cell(9, 8));
}

}  // namespace
