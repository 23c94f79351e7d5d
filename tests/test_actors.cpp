// SPDX-License-Identifier: GPL-3.0-or-later
// The actor and wall-piece classes: what their constructors draw from the
// random generator, and how the player and the fork are drawn on the canvas.
#include "frame/canvas.h"
#include "headless.h"
#include "playfield_fixture.h"

#include <cstdlib>

namespace {

TEST(Actors, EachEnemyTakesExactlyOneDrawForItsFacing)
{
    for (unsigned seed : {1u, 9u, 12345u}) {
        std::srand(seed);
        const int d1 = std::rand() % 4, d2 = std::rand() % 4, after = std::rand();
        std::srand(seed);
        Peasant p;
        Swordsman s;
        EXPECT_EQ(p.dir, d1) << "seed " << seed;
        EXPECT_EQ(s.dir, d2) << "seed " << seed;
        EXPECT_EQ(std::rand(), after) << "seed " << seed;
        EXPECT_EQ(p.basetile, peasantbasetile);
        EXPECT_EQ(s.basetile, swordsmanbasetile);
    }
}

TEST(Actors, ThePlayerAndForksDrawNothingFromTheGenerator)
{
    std::srand(77);
    const int first = std::rand();
    std::srand(77);
    Player player;
    Fork fork;
    EXPECT_EQ(std::rand(), first);
    for (bool arm : fork.arms)
        EXPECT_FALSE(arm);
}

// A sheet in which every pixel of tile c has colour (c, 100, 200); the tiles
// drawn masked have their left three columns in the mask colour.
class Drawing : public Playfield {
protected:
    void SetUp() override
    {
        Playfield::SetUp();
        headless_allegro();
        sheet = create_bitmap(140, 84);
        for (int c = 0; c < 240; ++c) {
            const int sx = (c % 20) * 7, sy = (c / 20) * 7;
            rectfill(sheet, sx, sy, sx + 6, sy + 6, makecol(c, 100, 200));
        }
        for (int c : {200, 201, 202, 203, forkarmup, forkarmdown, forkarmleft, forkarmright}) {
            const int sx = (c % 20) * 7, sy = (c / 20) * 7;
            rectfill(sheet, sx, sy, sx + 2, sy + 6, makecol(255, 0, 255));
        }
        tilemap = sheet;
        clear_to_color(buffer, makecol(0, 0, 0));
    }
    void TearDown() override
    {
        tilemap = nullptr;
        destroy_bitmap(sheet);
        Playfield::TearDown();
    }
    // The opaque tile `under` on the cell, as the grid would have drawn it, and
    // afterwards which tile shows in the cell's masked and unmasked halves.
    static void ground(int x, int y, int under) { drawtile(x, y, under); }
    static bool shows(int x, int y, int left, int right)
    {
        const int px = x * 7 + 3, py = y * 7;
        return all_pixels(buffer, px, py, px + 2, py + 6, left, 100, 200) &&
               all_pixels(buffer, px + 3, py, px + 6, py + 6, right, 100, 200);
    }
    static bool untouched(int x, int y)
    {
        const int px = x * 7 + 3, py = y * 7;
        return all_pixels(buffer, px, py, px + 6, py + 6, 0, 0, 0);
    }
    BITMAP* sheet = nullptr;
};

TEST_F(Drawing, ThePlayerIsItsFacingsMaskedSprite)
{
    for (int d = 0; d < 4; ++d) {
        Player p;
        p.x = 6;
        p.y = 4;
        p.dir = d;
        ground(6, 4, tile_blood1);
        p.draw();
        EXPECT_TRUE(shows(6, 4, tile_blood1, 200 + d)) << "facing " << d;
    }
}

TEST_F(Drawing, AFreshForkDrawsItsOwnCellAlone)
{
    Fork* f = add_fork(10, 8);
    f->draw();
    EXPECT_TRUE(shows(10, 8, tile_fork, tile_fork));
    for (const Cell& n : {Cell{10, 7}, Cell{10, 9}, Cell{9, 8}, Cell{11, 8}})
        EXPECT_TRUE(untouched(n.first, n.second)) << n.first << "," << n.second;
}

TEST_F(Drawing, EachOutArmIsMaskedOverItsSideCell)
{
    const int armtile[4] = {forkarmup, forkarmdown, forkarmleft, forkarmright};
    const Cell side[4] = {{10, 7}, {10, 9}, {9, 8}, {11, 8}};
    const int body[4] = {21, 2, 22, 0};
    for (int out = 0; out < 16; ++out) {
        clear_to_color(buffer, makecol(0, 0, 0));
        Fork f;
        f.x = 10;
        f.y = 8;
        for (int d = 0; d < 4; ++d) {
            f.arms[d] = out & (1 << d);
            ground(side[d].first, side[d].second, body[d]);
        }
        f.draw();
        EXPECT_TRUE(shows(10, 8, tile_fork, tile_fork));
        for (int d = 0; d < 4; ++d) {
            const int right = f.arms[d] ? armtile[d] : body[d];
            EXPECT_TRUE(shows(side[d].first, side[d].second, body[d], right))
                << "arms " << out << " side " << d;
        }
    }
}

TEST_F(Drawing, AForkAtTheEdgeDrawsOnlyWhatFallsOnTheCanvas)
{
    Fork f;
    f.x = 0;
    f.y = 0;
    f.arms[0] = f.arms[2] = true;
    f.draw();
    EXPECT_TRUE(shows(0, 0, tile_fork, tile_fork));
    // The left arm at column -1 shows its rightmost three columns in the margin.
    EXPECT_TRUE(all_pixels(buffer, 0, 0, 2, 6, forkarmleft, 100, 200));
}

}  // namespace
