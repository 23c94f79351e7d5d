// SPDX-License-Identifier: GPL-3.0-or-later
// Level set-up: the layout one seed gives, replayed here from the documented
// order of draws, the properties every level has, and a clean second game.
#include "playfield/level.h"
#include "playfield_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// The expected level, kept apart from the globals tiles, obstacles, player and enemies so that the
// real set-up can be compared with it cell by cell.
struct Layout {
    int tiles[xtiles][ytiles];
    bool obstacles[xtiles][ytiles];
    int px, py, pdir;
    struct Peasant {
        int x, y, dir;
    };
    std::vector<Peasant> peasants;
    int nextdraw;  // the draw after set-up: shows no draw was added or lost
};

// The level as the rules lay it out, draw by draw.
Layout expected_layout(unsigned seed)
{
    // Restarts the sequence of std::rand; from here each draw has to come in the same order and
    // number as in place_initial_objects, or all later values shift.
    std::srand(seed);
    Layout l{};
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            l.tiles[x][y] = tile_grass;
    // The start cell lies in x 5 to 16 and y 5 to 11, so a draw of 25 gives 25 % 12 + 5 = 6.
    l.px = std::rand() % 12 + 5;
    l.py = std::rand() % 7 + 5;
    l.pdir = std::rand() % 4;
    l.tiles[l.px][l.py] = tile_blood;
    l.obstacles[l.px][l.py] = true;
    int tries = 0;
    // The bound is drawn again at each check, the last failing one included. It lies between 4 and
    // 43, so there are at least 4 and at most 43 tries.
    while (tries < std::rand() % 40 + 4) {
        const int x = std::rand() % 18 + 2;
        const int y = std::rand() % 13 + 2;
        // Both distances must exceed 2, not just one. With the player at (8,8) the cell (12,9) is
        // refused, as 9 - 8 is 1, while (12,11) is taken.
        const bool far = (x - l.px > 2 || l.px - x > 2) && (y - l.py > 2 || l.py - y > 2);
        if (far) {
            // The draw for the kind happens only on a far cell, so a refused try uses one draw
            // fewer. A later try may hit the same cell and replace what stands there.
            l.tiles[x][y] = (std::rand() & 1) ? tile_rock : tile_tree;
            l.obstacles[x][y] = true;
        }
        ++tries;
    }
    for (int i = 0; i < 15; ++i) {
        const int x = std::rand() % 18 + 2;
        const int y = std::rand() % 13 + 2;
        // Only the player's blood and earlier peasants count as taken; a rock or tree does not, so
        // a peasant may share its cell.
        bool taken = l.tiles[x][y] == tile_blood;
        for (const auto& p : l.peasants)
            taken = taken || (p.x == x && p.y == y);
        // A refused cell is not tried again, so fewer than 15 peasants may result, and no
        // direction is drawn for it.
        if (taken || x == l.px || y == l.py)
            continue;
        l.peasants.push_back({x, y, std::rand() % 4});
        l.obstacles[x][y] = true;
    }
    l.nextdraw = std::rand();
    return l;
}

using Level = Playfield;

TEST_F(Level, EachSeedGivesTheLayoutOfItsDrawSequence)
{
    for (unsigned seed : {1u, 2u, 7u, 42u, 1000u, 31337u, 1700000000u}) {
        const Layout want = expected_layout(seed);
        // Seeds again because expected_layout has used up draws of the same sequence.
        std::srand(seed);
        place_initial_objects();
        // Taken straight after the set-up, before anything else can draw, to match the place of
        // want.nextdraw.
        const int nextdraw = std::rand();
        ASSERT_TRUE(player) << "seed " << seed;
        EXPECT_EQ(player->x, want.px) << "seed " << seed;
        EXPECT_EQ(player->y, want.py) << "seed " << seed;
        EXPECT_EQ(player->dir, want.pdir) << "seed " << seed;
        for (int x = 0; x < xtiles; ++x) {
            for (int y = 0; y < ytiles; ++y) {
                EXPECT_EQ(tiles[x][y], want.tiles[x][y]) << "seed " << seed << " at " << x << "," << y;
                EXPECT_EQ(obstacles[x][y], want.obstacles[x][y])
                    << "seed " << seed << " at " << x << "," << y;
            }
        }
        // Stops the test on a mismatch, since the loop below indexes both lists by the size of
        // one.
        ASSERT_EQ(enemies.size(), want.peasants.size()) << "seed " << seed;
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            EXPECT_EQ(enemies[i]->x, want.peasants[i].x) << "seed " << seed << " peasant " << i;
            EXPECT_EQ(enemies[i]->y, want.peasants[i].y) << "seed " << seed << " peasant " << i;
            EXPECT_EQ(enemies[i]->dir, want.peasants[i].dir) << "seed " << seed << " peasant " << i;
            EXPECT_EQ(enemies[i]->basetile, 20);
        }
        EXPECT_EQ(nextdraw, want.nextdraw) << "seed " << seed;
    }
}

TEST_F(Level, EveryLevelKeepsThePlayerClearAndThePeasantsApart)
{
    // Starting values that the first level replaces or confirms: 100 is above the 43 rocks a level
    // can hold.
    int mostrocks = 0, fewestrocks = 100;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::srand(seed);
        place_initial_objects();
        const int px = player->x, py = player->y;
        ASSERT_TRUE(px >= 5 && px <= 16 && py >= 5 && py <= 11) << "seed " << seed;
        ASSERT_TRUE(player->dir >= 0 && player->dir <= 3);
        int rocks = 0, bloodcells = 0;
        for (int x = 0; x < xtiles; ++x) {
            for (int y = 0; y < ytiles; ++y) {
                const int t = tiles[x][y];
                if (canplayermove(x, y))
                    ++bloodcells;
                if (t == tile_rock || t == tile_tree) {
                    ++rocks;
                    ASSERT_TRUE(x >= 2 && x <= 19 && y >= 2 && y <= 14) << "seed " << seed;
                    ASSERT_TRUE(std::abs(x - px) > 2 && std::abs(y - py) > 2) << "seed " << seed;
                    ASSERT_TRUE(obstacles[x][y]);
                } else {
                    ASSERT_TRUE(t == tile_grass || (x == px && y == py)) << "seed " << seed;
                }
            }
        }
        ASSERT_EQ(bloodcells, 1) << "seed " << seed;
        ASSERT_EQ(tiles[px][py], tile_blood);
        ASSERT_TRUE(obstacles[px][py]);
        // One rock per try at most, and the try bound is at most 39 + 4 = 43.
        ASSERT_LE(rocks, 43);
        mostrocks = std::max(mostrocks, rocks);
        fewestrocks = std::min(fewestrocks, rocks);

        ASSERT_LE(enemies.size(), 15u);
        std::set<Cell> cells;
        for (const auto& e : enemies) {
            ASSERT_NE(dynamic_cast<Peasant*>(e.get()), nullptr);
            ASSERT_TRUE(e->x >= 2 && e->x <= 19 && e->y >= 2 && e->y <= 14);
            // Stricter than not sharing a cell: no peasant starts in the player's column or row.
            ASSERT_TRUE(e->x != px && e->y != py) << "seed " << seed;
            ASSERT_TRUE(obstacles[e->x][e->y]);
            ASSERT_TRUE(cells.insert({e->x, e->y}).second) << "two peasants on one cell, seed " << seed;
        }
        ASSERT_TRUE(walls.empty());
    }
    // The try bound is drawn afresh each time: levels range from bare to crowded.
    EXPECT_EQ(fewestrocks, 0);
    EXPECT_GE(mostrocks, 15);
}

int destroyed = 0;
struct TrackedPeasant : Peasant {
    ~TrackedPeasant() override { ++destroyed; }
};
struct TrackedFork : Fork {
    ~TrackedFork() override { ++destroyed; }
};

TEST_F(Level, ASecondGameLeavesNothingOfTheFirst)
{
    // The same seed is used for both games, so the second must give the same number of peasants as
    // the first.
    std::srand(5);
    place_initial_objects();
    destroyed = 0;
    for (int i = 0; i < 3; ++i)
        enemies.push_back(std::make_unique<TrackedPeasant>());
    walls.push_back(std::make_unique<TrackedFork>());
    walls.push_back(std::make_unique<TrackedFork>());
    flagdelete.push_back({3, 3});
    flagdelete2.push_back({4, 4});
    // Both are corner cells the draws never reach (x 2 to 19, y 2 to 14), so only a reset of the
    // whole grid can clear them.
    tiles[0][0] = tile_blood;
    obstacles[21][16] = true;
    // Leaves out the three tracked peasants added by hand.
    const std::size_t peasants = enemies.size() - 3;

    std::srand(5);
    place_initial_objects();
    // Three peasants and two forks, each destroyed once by the second set-up.
    EXPECT_EQ(destroyed, 5);
    EXPECT_TRUE(walls.empty());
    EXPECT_TRUE(flagdelete.empty());
    EXPECT_TRUE(flagdelete2.empty());
    EXPECT_EQ(enemies.size(), peasants);
    EXPECT_EQ(tiles[0][0], tile_grass);
    EXPECT_FALSE(obstacles[21][16]);
    ASSERT_TRUE(player);
}

}  // namespace
