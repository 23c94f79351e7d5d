// SPDX-License-Identifier: GPL-3.0-or-later
// The fork's turn (bodies become blood, then enemies beside it are
// skewered) and the planting of forks under the player.
#include "playfield_fixture.h"
#include "screens/game.h"

#include <vector>

namespace {

// Sets up small boards, runs forks for one or two turns and checks the tiles, arms, kill count and
// deletion queue they leave. A fork's process() first turns the bodies on its raised arms into
// blood, which may queue newly enclosed cells in flagdelete, and may then skewer adjacent enemies.
// Arms are indexed 0 up, 1 down, 2 left, 3 right. wallturn() lets the pieces act and then removes
// those on queued cells; tests that call process() directly leave the queue filled so that they
// can inspect it.
class Forks : public Playfield {
protected:
    // The wall pieces' part of a game turn: each acts in list order, then the
    // enclosed ones go.
    static void wallturn()
    {
        // Pieces queue cells while acting and nothing is removed until the loop ends, so a piece
        // on an enclosed cell still gets its turn.
        for (std::size_t i = 0; i < walls.size(); ++i)
            walls[i]->process();
        for (const Cell& c : flagdelete)
            delwallat(c.first, c.second);
        // Emptied after the loop, which is still reading it, and before the next turn, which would
        // otherwise handle the same cells again.
        flagdelete.clear();
    }
};

TEST_F(Forks, FourEnemiesAreSkeweredAtOnceAndBecomeBloodNextTurn)
{
    tiles[10][8] = tile_blood;
    Fork* f = add_fork(10, 8);
    add_enemy<Peasant>(10, 7, 2);    // up: peasant facing left
    add_enemy<Swordsman>(10, 9, 1);  // down: swordsman facing down
    add_enemy<Peasant>(9, 8, 0);
    add_enemy<Swordsman>(11, 8, 3);
    empire = 3;
    maxempire = 3;

    f->process();
    // Four kills raise empire from 3 to 7, and maxempire follows because 7 exceeds its old 3.
    EXPECT_TRUE(enemies.empty());
    EXPECT_EQ(kills, 4u);
    EXPECT_EQ(empire, 7u);
    EXPECT_EQ(maxempire, 7u);
    // A body's tile keeps kind and facing: a peasant's is 20 plus the direction, so facing left
    // gives 20 + 2 = 22, while a swordsman's is the bare direction.
    EXPECT_EQ(tiles[10][7], 22);
    EXPECT_EQ(tiles[10][9], 1);
    EXPECT_EQ(tiles[9][8], 20);
    EXPECT_EQ(tiles[11][8], 3);
    for (int d = 0; d < 4; ++d)
        EXPECT_TRUE(f->arms[d]) << "arm " << d;
    for (const Cell& c : {Cell{10, 7}, Cell{10, 9}, Cell{9, 8}, Cell{11, 8}})
        EXPECT_TRUE(obstacles[c.first][c.second]) << "the flag stays with the body";

    f->process();
    EXPECT_EQ(tiles[10][7], tile_blood2);
    EXPECT_EQ(tiles[10][9], tile_blood1);
    EXPECT_EQ(tiles[9][8], tile_blood2);
    EXPECT_EQ(tiles[11][8], tile_blood1);
    for (int d = 0; d < 4; ++d)
        EXPECT_FALSE(f->arms[d]) << "arm " << d;
    // The last conversion, on the right, closes the fork's own cell.
    EXPECT_EQ(flagdelete, (std::vector<Cell>{{10, 8}}));
    // The kill was counted at the skewering; turning the body into blood adds nothing.
    EXPECT_EQ(kills, 4u);
}

TEST_F(Forks, ABloodPhaseThatEnclosesACellEndsTheTurnAndKeepsLaterArmsOut)
{
    tiles[10][8] = tile_blood;
    Fork* f = add_fork(10, 8);
    f->arms[0] = true;
    f->arms[3] = true;
    tiles[10][7] = 21;  // the up body: a peasant's
    tiles[11][8] = 2;   // the right body: a swordsman's
    // (9, 7) has blood on three sides; the up body becoming blood closes it.
    blood(8, 7);
    blood(9, 6);
    blood(9, 8);
    Peasant* beside = add_enemy<Peasant>(10, 9, 0);

    // Arms are handled in index order: arm 0's body closes (9, 7), so the call ends before arm 3's
    // body is converted or the peasant below is skewered.
    f->process();
    EXPECT_EQ(tiles[10][7], tile_blood2);
    EXPECT_FALSE(f->arms[0]);
    EXPECT_EQ(flagdelete, (std::vector<Cell>{{9, 7}}));
    EXPECT_TRUE(f->arms[3]);
    EXPECT_EQ(tiles[11][8], 2);
    EXPECT_EQ(enemyat(10, 9), beside);
    EXPECT_EQ(kills, 0u);
    // process() leaves the queue alone, so it is emptied by hand to let the next check show that
    // the second call adds nothing.
    flagdelete.clear();

    // With nothing newly enclosed this time, one call does both halves: the right body becomes
    // blood and the waiting peasant is skewered.
    f->process();
    EXPECT_EQ(tiles[11][8], tile_blood1);
    EXPECT_FALSE(f->arms[3]);
    EXPECT_TRUE(flagdelete.empty());
    EXPECT_TRUE(enemies.empty());
    EXPECT_TRUE(f->arms[1]);
    EXPECT_EQ(tiles[10][9], 20);
    EXPECT_EQ(kills, 1u);
}

TEST_F(Forks, AnEnemyBesideTwoForksIsSkeweredByTheFirstInListOrder)
{
    for (bool leftfirst : {true, false}) {
        // Both orders need a fresh board, or the first pass's forks and kill would carry over.
        SetUp();
        Fork* left = nullptr;
        Fork* right = nullptr;
        if (leftfirst) {
            left = add_fork(10, 8);
            right = add_fork(12, 8);
        } else {
            right = add_fork(12, 8);
            left = add_fork(10, 8);
        }
        add_enemy<Swordsman>(11, 8, 2);
        wallturn();
        EXPECT_EQ(left->arms[3], leftfirst);
        EXPECT_EQ(right->arms[2], !leftfirst);
        EXPECT_EQ(kills, 1u);
        EXPECT_EQ(tiles[11][8], 2);
    }
}

TEST_F(Forks, AnEarlyEndingForkLetsTheNextForkSkewerItsNeighbour)
{
    // The first fork's blood phase queues a cell; the second still skewers
    // the enemy both stand beside.
    Fork* first = add_fork(10, 8);
    first->arms[0] = true;
    tiles[10][7] = 0;
    blood(8, 7);
    blood(9, 6);
    blood(9, 8);
    Fork* second = add_fork(12, 8);
    add_enemy<Peasant>(11, 8, 3);
    // The queue is left unprocessed here, so the second fork acts while (9, 7) is still waiting in
    // it.
    for (auto& w : walls)
        w->process();
    EXPECT_FALSE(first->arms[3]);
    EXPECT_TRUE(second->arms[2]);
    EXPECT_EQ(tiles[11][8], 23);
}

TEST_F(Forks, AForkWhoseLastBodyEnclosesItsOwnCellQueuesItselfAndGoes)
{
    tiles[10][8] = tile_blood;
    blood(10, 7);
    blood(9, 8);
    blood(11, 8);
    Fork* f = add_fork(10, 8);
    add_fork(3, 3);
    f->arms[1] = true;
    tiles[10][9] = 20;
    // walls owns the forks, so f dangles once its cell is deleted; the checks below go through
    // walls instead.
    wallturn();
    EXPECT_EQ(tiles[10][9], tile_blood2);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0]->x, 3);
    EXPECT_EQ(tiles[10][8], tile_blood);
}

TEST_F(Forks, SideCellsOffTheGridAreNeverLookedAtOrWritten)
{
    // A fork on the ring: (1, -1) would be element (0, 16) of the x-major array.
    tiles[1][0] = tile_blood;
    Fork* f = add_fork(1, 0);
    f->arms[0] = true;
    // A peasant's body is planted where an unchecked index would land (1 * 17 - 1 = 16), so a
    // stray access would turn it into blood.
    tiles[0][16] = 21;
    f->process();
    EXPECT_EQ(tiles[0][16], 21);
    // The arm is lowered even though there was no cell to convert.
    EXPECT_FALSE(f->arms[0]);
    EXPECT_TRUE(flagdelete.empty());
}

TEST_F(Forks, PlantingNeedsACellThatIsNeitherEnclosedNorTaken)
{
    // Enclosed means blood on four sides. A ring cell such as (0, 5) has no left neighbour, so
    // blood on its other three does not count and planting succeeds.
    struct Case {
        const char* what;
        std::vector<Cell> bloodcells;
        Cell at;
        bool forkthere;
        bool planted;
    } cases[] = {
        {"open blood", {{10, 8}}, {10, 8}, false, true},
        {"already a fork", {{10, 8}}, {10, 8}, true, false},
        {"enclosed", {{10, 8}, {10, 7}, {10, 9}, {9, 8}, {11, 8}}, {10, 8}, false, false},
        {"three sides", {{10, 8}, {10, 7}, {10, 9}, {9, 8}}, {10, 8}, false, true},
        {"on the ring, blood all round", {{0, 5}, {0, 4}, {0, 6}, {1, 5}}, {0, 5}, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const Cell& b : c.bloodcells)
            blood(b.first, b.second);
        add_fork(3, 3);
        if (c.forkthere)
            add_fork(c.at.first, c.at.second);
        player = std::make_unique<Player>();
        player->x = c.at.first;
        player->y = c.at.second;
        // Counted after the existing forks are added, so the difference is placefork()'s doing
        // alone.
        const std::size_t before = walls.size();
        GameLoop::placefork();
        ASSERT_EQ(walls.size(), before + (c.planted ? 1 : 0)) << c.what;
        if (c.planted) {
            // A new fork goes to the end of the list, hence back().
            const auto* fork = dynamic_cast<const Fork*>(walls.back().get());
            ASSERT_NE(fork, nullptr) << c.what;
            EXPECT_EQ(Cell(fork->x, fork->y), c.at) << c.what;
            for (bool arm : fork->arms)
                EXPECT_FALSE(arm) << c.what;
        }
    }
}

}  // namespace
