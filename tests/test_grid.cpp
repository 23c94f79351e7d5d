// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's cell rules: which codes are blood, grass and sirens, enclosure
// by the empire, the queue of enclosed neighbours and bodies turning to blood.
#include "playfield_fixture.h"

#include <vector>

namespace {

using Grid = Playfield;

// One cell is rewritten for each code, so canplayermove, canenemymove and siren, which look up a
// cell, are held to the same table as isblood, which takes the bare code. Rock, tree, 0, 3 and 22
// are of no kind and must fail all four.
TEST_F(Grid, EachCodeIsBloodGrassOrSirenAsItsKindSays)
{
    struct Case {
        int code;
        bool blood, grass, isiren;
    } cases[] = {
        {tile_grass, false, true, false},  {tile_blood, true, false, false},
        {tile_blood1, true, false, false}, {tile_blood2, true, false, false},
        {tile_blood3, true, false, false}, {tile_rock, false, false, false},
        {tile_tree, false, false, false},  {0, false, false, false},
        {3, false, false, false},          {22, false, false, false},
        {tile_siren1, false, false, true}, {tile_siren2, false, false, true},
        {tile_siren3, false, false, true}, {tile_siren4, false, false, true},
    };
    for (const Case& c : cases) {
        tiles[7][9] = c.code;
        EXPECT_EQ(canplayermove(7, 9), c.blood) << "code " << c.code;
        EXPECT_EQ(isblood(c.code), c.blood) << "code " << c.code;
        EXPECT_EQ(canenemymove(7, 9), c.grass) << "code " << c.code;
        EXPECT_EQ(siren(7, 9), c.isiren) << "code " << c.code;
    }
}

// Cells just outside the grid alias real cells of the x-major array
// ((0, 17) is element (1, 0)); a missing bounds check would read those.
TEST_F(Grid, CellsOutsideTheGridAreNothingAndAreNeverWritten)
{
    // Blood everywhere makes an aliased read visible: without a bounds check canplayermove(0, 17)
    // would land on (1, 0) and return true.
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            tiles[x][y] = tile_blood1;
    // With 17 cells to a column, (5, 17) aliases (6, 0) and (5, -1) aliases (4, 16), while x = -1
    // and x = 22 leave the array altogether.
    const Cell outside[] = {{-1, 5}, {22, 5}, {5, -1}, {5, 17}, {0, 17}, {1, -1}, {-1, -1}, {22, 17}};
    for (const Cell& c : outside) {
        EXPECT_FALSE(canplayermove(c.first, c.second)) << c.first << "," << c.second;
        EXPECT_FALSE(canenemymove(c.first, c.second));
        EXPECT_FALSE(siren(c.first, c.second));
        EXPECT_FALSE(internalwall(c.first, c.second));
    }
    // Grass is put back first because newwall turns grass into tile_blood1, so a stray write shows
    // as a change.
    tiles[1][0] = tile_grass;  // what newwall(0, 17) would hit
    tiles[0][16] = tile_grass; // what newwall(1, -1) would hit
    newwall(0, 17);
    newwall(1, -1);
    EXPECT_EQ(tiles[1][0], tile_grass);
    EXPECT_EQ(tiles[0][16], tile_grass);
}

TEST_F(Grid, OnlyInnerCellsCanBeEnclosedEvenWhenAllIsBlood)
{
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            tiles[x][y] = tile_blood;
    for (int x = 0; x < xtiles; ++x) {
        for (int y = 0; y < ytiles; ++y) {
            // A cell on the outer ring lacks at least one neighbour, as (0, 5) has nothing at (-1,
            // 5), so it cannot be enclosed even here.
            const bool inner = x >= 1 && x <= 20 && y >= 1 && y <= 15;
            EXPECT_EQ(internalwall(x, y), inner) << x << "," << y;
            EXPECT_EQ(ininnerarea(x, y), inner) << x << "," << y;
        }
    }
}

// Only the four orthogonal neighbours are made blood; the diagonals stay grass and must not
// matter.
TEST_F(Grid, EnclosureNeedsBloodOnAllFourSidesWhateverTheCellHolds)
{
    const Cell sides[] = {{10, 7}, {10, 9}, {9, 8}, {11, 8}};
    for (const Cell& s : sides)
        tiles[s.first][s.second] = tile_blood2;
    for (int own : {tile_grass, tile_blood, tile_rock, 21}) {
        tiles[10][8] = own;
        EXPECT_TRUE(internalwall(10, 8)) << "own code " << own;
    }
    // One side is broken at a time, so each failure is due to that side alone.
    for (const Cell& s : sides) {
        for (int other : {tile_grass, tile_rock, 0, tile_siren1}) {
            tiles[s.first][s.second] = other;
            EXPECT_FALSE(internalwall(10, 8)) << "side " << s.first << "," << s.second << " holds "
                                              << other;
        }
        // The side is closed again before the next one is tried, now in another blood code, so
        // mixed codes must enclose as well.
        tiles[s.first][s.second] = tile_blood3;
        EXPECT_TRUE(internalwall(10, 8));
    }
}

// The bot's look-ahead asks about a changed copy while `tiles` stays as it is.
TEST_F(Grid, EnclosureOfACopyReadsTheCopyAlone)
{
    static int codes[xtiles][ytiles];
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            codes[x][y] = tile_blood1;
    // The copy and the grid disagree on purpose: a function reading the wrong array gives the
    // opposite answer.
    EXPECT_TRUE(enclosedin(codes, 10, 8));  // `tiles` is all grass
    EXPECT_FALSE(internalwall(10, 8));
    EXPECT_FALSE(enclosedin(codes, 0, 8));

    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            tiles[x][y] = tile_blood1;
    // Now the other way round: the copy has a gap above (10, 8) and the grid has none.
    codes[10][7] = tile_grass;
    EXPECT_FALSE(enclosedin(codes, 10, 8));
    EXPECT_TRUE(internalwall(10, 8));
}

TEST_F(Grid, EnclosedNeighboursAreQueuedRightDownLeftUp)
{
    // The queue order is part of what is checked. From (1, 5) the left neighbour (0, 5) is on the
    // ring and drops out, leaving three; from the corner both neighbours inside the grid are on
    // the ring, so nothing is queued.
    struct Case {
        const char* what;
        int x0, y0, x1, y1;  // blood rectangle
        Cell probe;
        std::vector<Cell> queued;
    } cases[] = {
        {"all four", 7, 5, 13, 11, {10, 8}, {{11, 8}, {10, 9}, {9, 8}, {10, 7}}},
        {"beside the border ring", 0, 0, 21, 16, {1, 5}, {{2, 5}, {1, 6}, {1, 4}}},
        {"on the border ring", 0, 0, 21, 16, {0, 5}, {{1, 5}}},
        {"corner of the ring", 0, 0, 21, 16, {0, 0}, {}},
        {"a lone blood cell", 10, 8, 10, 8, {10, 8}, {}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh grid and an empty queue. Otherwise the lone cell would sit in
        // the blood of the case before it and queue all four neighbours.
        SetUp();
        for (int x = c.x0; x <= c.x1; ++x)
            for (int y = c.y0; y <= c.y1; ++y)
                tiles[x][y] = tile_blood1;
        // The result is true exactly when the call queued something.
        EXPECT_EQ(checksurroundedsurrounded(c.probe.first, c.probe.second), !c.queued.empty())
            << c.what;
        EXPECT_EQ(flagdelete, c.queued) << c.what;
    }
}

TEST_F(Grid, RightAndLeftEnclosedQueueRightFirstAndRepeatsAppend)
{
    // (11, 8) and (9, 8) are enclosed; (10, 9) and (10, 7) are not.
    const Cell bloodcells[] = {{10, 8}, {12, 8}, {11, 7}, {11, 9}, {8, 8}, {9, 7}, {9, 9}};
    // The probe (10, 8) is itself a side of both enclosed cells; (10, 9) fails for want of blood
    // at (10, 10), and (10, 7) at (10, 6).
    for (const Cell& b : bloodcells)
        tiles[b.first][b.second] = tile_blood;
    // An entry already waiting must survive: the calls append, neither clearing the queue nor
    // dropping duplicates.
    flagdelete.push_back({3, 3});
    EXPECT_TRUE(checksurroundedsurrounded(10, 8));
    EXPECT_TRUE(checksurroundedsurrounded(10, 8));
    const std::vector<Cell> expected = {{3, 3}, {11, 8}, {9, 8}, {11, 8}, {9, 8}};
    EXPECT_EQ(flagdelete, expected);
    EXPECT_TRUE(flagdelete2.empty());
}

TEST_F(Grid, NewwallTurnsCodesIntoBloodByThreshold)
{
    // The pairs 19 and 20, then 39 and 40, sit on either side of the two thresholds.
    const std::pair<int, int> cases[] = {
        {0, tile_blood1},   {3, tile_blood1},  {tile_grass, tile_blood1}, {19, tile_blood1},
        {20, tile_blood2},  {23, tile_blood2}, {39, tile_blood2},         {40, tile_blood3},
        {tile_rock, tile_blood3},
    };
    for (const auto& [before, after] : cases) {
        // The obstacle flag is tried both ways because newwall must leave it as it was. The code
        // is written again each time, since the previous call has already turned the cell to
        // blood.
        for (bool flag : {false, true}) {
            tiles[4][12] = before;
            obstacles[4][12] = flag;
            newwall(4, 12);
            EXPECT_EQ(tiles[4][12], after) << "from " << before;
            EXPECT_EQ(obstacles[4][12], flag) << "from " << before;
        }
    }
}

}  // namespace
