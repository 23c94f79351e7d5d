// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen's logic step and turn: the smell schedule, the turn clock,
// arrivals and their kinds, the arrow keys, blows and the two ways to lose,
// and the playfield picture.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless.h"
#include "playfield/level.h"
#include "playfield_fixture.h"
#include "screens/game.h"
#include "screens/gamedraw.h"

#include <algorithm>
#include <allegro.h>
#include <cstdlib>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

class GameTest : public Playfield {
protected:
    void SetUp() override
    {
        Playfield::SetUp();
        headless_allegro();
        release_input();
        player = std::make_unique<Player>();
        player->x = 10;
        player->y = 8;
        tiles[10][8] = tile_blood;
        obstacles[10][8] = true;
        dead = deathbymurder = leave = false;
        escpressed = true;
        for (bool& p : pressed)
            p = true;
    }
    void TearDown() override
    {
        release_input();
        Playfield::TearDown();
    }
    // Fill the list up to n peasants on the top row, out of everyone's way.
    static void crowd(std::size_t n)
    {
        while (enemies.size() < n) {
            auto p = std::make_unique<Peasant>();
            p->x = int(enemies.size() % 20) + 1;
            p->y = 1;
            enemies.push_back(std::move(p));
        }
    }
};

TEST_F(GameTest, PerfumeSweepsOnMultiplesOfSevenElseScentOnMultiplesOfFive)
{
    tiles[3][3] = tile_siren1;
    tiles[15][12] = tile_blood1;
    struct Case {
        int clock;
        bool perfume, scent;
    } cases[] = {{0, true, false},  {5, false, true},  {7, true, false}, {10, false, true},
                 {14, true, false}, {30, false, true}, {35, true, false}, {70, true, false},
                 {1, false, false}, {31, false, false}, {13, false, false}};
    crowd(100);  // no arrivals, no draws
    for (const Case& c : cases) {
        for (int x = 0; x < xtiles; ++x)
            for (int y = 0; y < ytiles; ++y)
                scent[x][y] = perfume[x][y] = 0.0f;
        other_count = c.clock;
        GameLoop::logic();
        EXPECT_EQ(perfume[3][3] == 4.0f, c.perfume) << "clock " << c.clock;
        EXPECT_EQ(scent[15][12] == 1.0f, c.scent) << "clock " << c.clock;
    }
}

TEST_F(GameTest, ATurnRunsEveryThirtyOneTicksAndAtOnceWhenMoreThanThirtyAreOwed)
{
    crowd(100);
    std::vector<int> turns;
    other_count = 0;
    for (int step = 1; step <= 100; ++step) {
        ++other_count;
        GameLoop::logic();
        if (other_count == 0)
            turns.push_back(step);
    }
    EXPECT_EQ(turns, (std::vector<int>{31, 62, 93}));

    other_count = 45;
    ++other_count;
    GameLoop::logic();
    EXPECT_EQ(other_count, 0) << "a game entered 46 ticks after the last reset turns at once";
}

// The values std::rand gave after `seed`, and from those the number of draws
// made since the seed: the place of the value it gives next.
struct Draws {
    std::vector<int> values;
    explicit Draws(unsigned int seed)
    {
        std::srand(seed);
        for (int i = 0; i < 12; ++i)
            values.push_back(std::rand());
        std::srand(seed);
    }
    int made() const
    {
        const int next = std::rand();
        return int(std::find(values.begin(), values.end(), next) - values.begin());
    }
};

// A newcomer's kind is drawn after its cell (two draws) and before its facing
// (one): 1 draw, and a second only where a kill range is tested with one.
TEST_F(GameTest, NewcomersAreMoreOftenSwordsmenAsKillsMountAndDrawOnlyInTheirKillRange)
{
    player->x = 0;  // out of every arrival row and column
    player->y = 0;
    tiles[10][8] = tile_grass;
    using Kinds = std::set<std::pair<bool, int>>;  // (swordsman, draws for the kind) seen
    const Kinds one = {{true, 1}, {false, 1}}, ranged = {{true, 1}, {true, 2}, {false, 2}};
    const struct {
        unsigned int kills;
        Kinds kinds;
        double share, within;  // the swordsmen's share of the arrivals
    } cases[] = {
        {0, one, 0.5, 0.08},         {100, one, 0.5, 0.08},       {101, ranged, 5.0 / 6, 0.06},
        {150, ranged, 5.0 / 6, 0.06}, {199, ranged, 5.0 / 6, 0.06}, {200, one, 0.5, 0.08},
        {201, ranged, 0.9, 0.05},    {250, ranged, 0.9, 0.05},    {299, ranged, 0.9, 0.05},
        {300, one, 0.5, 0.08},       {301, {{true, 1}}, 1.0, 0.0}, {500, {{true, 1}}, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        Kinds seen;
        int swordsmen = 0;
        const int games = 600;
        for (unsigned int seed = 1; seed <= games; ++seed) {
            enemies.clear();
            kills = c.kills;
            const Draws draws(seed);
            other_count = 1;
            GameLoop::logic();
            ASSERT_EQ(enemies.size(), 1u);
            const Entity& e = *enemies.back();
            EXPECT_TRUE(e.x >= placexmin && e.x < placexmin + placexrange && e.y >= placeymin &&
                        e.y < placeymin + placeyrange)
                << e.x << "," << e.y;
            ASSERT_TRUE(obstacles[e.x][e.y]);
            const bool swordsman = e.basetile == swordsmanbasetile;
            seen.insert({swordsman, draws.made() - 3});
            swordsmen += swordsman;
        }
        EXPECT_EQ(seen, c.kinds) << "kills " << c.kills;
        EXPECT_NEAR(double(swordsmen) / games, c.share, c.within) << "kills " << c.kills;
    }
}

TEST_F(GameTest, ArrivalsStopAtTheCapWhichFourKillsRaiseByOne)
{
    player->x = 0;
    player->y = 0;
    tiles[10][8] = tile_grass;
    struct Case {
        unsigned int kills;
        std::size_t present;
        bool attempts;
    } cases[] = {{0, 9, true}, {0, 10, false}, {0, 14, false}, {3, 10, false}, {4, 10, true}, {4, 11, false}, {40, 19, true}, {40, 20, false}};
    for (const Case& c : cases) {
        enemies.clear();
        crowd(c.present);
        kills = c.kills;
        std::srand(7);
        const int first = std::rand();
        std::srand(7);
        other_count = 1;
        GameLoop::logic();
        EXPECT_EQ(std::rand() != first, c.attempts) << c.present << " enemies at " << c.kills << " kills";
        EXPECT_EQ(enemies.size(), c.present + (c.attempts ? 1 : 0));
    }
}

TEST_F(GameTest, AnArrivalOnAnUnsuitableCellIsDroppedAndNoOtherCellIsTried)
{
    // Find what the seed draws, then make that cell unsuitable in each way.
    const unsigned int seed = 11;
    std::srand(seed);
    const int x = std::rand() % 18 + 2, y = std::rand() % 13 + 2;
    const int after_cell = std::rand();
    enum { row, column, blood, enemy, rock } kinds[] = {row, column, blood, enemy, rock};
    for (auto kind : kinds) {
        SetUp();
        player->x = (kind == column) ? x : 0;
        player->y = (kind == row) ? y : 0;
        if (kind == blood)
            tiles[x][y] = tile_blood2;
        if (kind == enemy)
            add_enemy<Peasant>(x, y, 0);
        if (kind == rock) {
            tiles[x][y] = tile_rock;
            obstacles[x][y] = true;
        }
        const std::size_t before = enemies.size();
        std::srand(seed);
        other_count = 1;
        GameLoop::logic();
        if (kind == rock) {
            EXPECT_EQ(enemies.size(), before + 1) << "a rock does not keep enemies from arriving";
            EXPECT_EQ(tiles[x][y], tile_rock);
        } else {
            EXPECT_EQ(enemies.size(), before) << "case " << int(kind);
            EXPECT_EQ(std::rand(), after_cell) << "only the cell was drawn, case " << int(kind);
        }
    }
}

// Arrow keys step by step (U D L R E); the player starts at (10, 8) on blood.
struct MoveCase {
    const char* name;
    std::vector<std::string> steps;
    int x, y, dir;
    std::size_t forks;
    bool leave;
};

class MoveTest : public GameTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, OneFreshPressMakesAtMostOneStep)
{
    const MoveCase& c = GetParam();
    // Blood above and to the right; grass elsewhere.
    tiles[10][7] = tile_blood1;
    tiles[10][6] = tile_blood1;
    tiles[11][6] = tile_blood1;
    tiles[11][8] = tile_blood2;
    player->dir = 1;
    crowd(100);
    for (const std::string& keys : c.steps) {
        set_keys(keys);
        other_count = 1;
        GameLoop::logic();
    }
    EXPECT_EQ(player->x, c.x);
    EXPECT_EQ(player->y, c.y);
    EXPECT_EQ(player->dir, c.dir);
    EXPECT_EQ(walls.size(), c.forks);
    EXPECT_EQ(leave, c.leave);
    if (c.forks > 0) {
        EXPECT_GE(wallindex(c.x, c.y), 0) << "a fork stands where the player stepped";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MoveTest,
    ::testing::Values(
        MoveCase{"KeysDownAtTheStartDoNothing", {"URE", "URE"}, 10, 8, 1, 0, false},
        MoveCase{"UpStepsOntoBloodAndPlants", {"", "U"}, 10, 7, 0, 1, false},
        MoveCase{"HeldUpDoesNotRepeat", {"", "U", "U", "U"}, 10, 7, 0, 1, false},
        MoveCase{"UpAgainAfterRelease", {"", "U", "", "U"}, 10, 6, 0, 2, false},
        MoveCase{"TowardsGrassOnlyTurns", {"", "L"}, 10, 8, 2, 0, false},
        MoveCase{"UpAndRightTogetherTakeUpOnly", {"", "UR", "UR"}, 10, 7, 0, 1, false},
        MoveCase{"RightNewlyPressedUnderHeldUp", {"", "U", "", "U", "UR"}, 11, 6, 3, 3, false},
        MoveCase{"BackOntoAForkPlantsNothingNew", {"", "R", "", "L", "", "R"}, 11, 8, 3, 2, false},
        MoveCase{"EscAbandons", {"", "E"}, 10, 8, 1, 0, true},
        MoveCase{"HeldEscActsAfterRelease", {"E", "E"}, 10, 8, 1, 0, false}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(GameTest, ABlowOnThePlayersCellIsMurderAndTheTurnStillRunsToItsEnd)
{
    // Blood only on the player's cell: a swordsman to its right strikes it.
    add_enemy<Swordsman>(11, 8, 3);
    empire = 5;
    maxempire = 5;
    GameLoop::gametick();
    EXPECT_TRUE(dead);
    EXPECT_TRUE(deathbymurder);
    EXPECT_EQ(tiles[10][8], tile_grass);
    EXPECT_FALSE(obstacles[10][8]);
    EXPECT_EQ(empire, 4u) << "the player's cell carried the mark";
    EXPECT_TRUE(flagdelete2.empty());
}

TEST_F(GameTest, TheEmpireIsLostElevenBelowItsLargestSizeNotTen)
{
    maxempire = 20;
    empire = 11;
    player->x = 3;  // standing elsewhere, on blood
    player->y = 3;
    tiles[3][3] = tile_blood;
    // Two marked blood cells, each beside a swordsman that strikes it.
    blood(6, 10);
    obstacles[6][10] = true;
    add_enemy<Swordsman>(7, 10, 2);
    GameLoop::gametick();
    EXPECT_EQ(empire, 10u);
    EXPECT_FALSE(dead) << "10 below the largest size goes on";
    blood(16, 10);
    obstacles[16][10] = true;
    add_enemy<Swordsman>(17, 10, 2);
    GameLoop::gametick();
    EXPECT_EQ(empire, 9u);
    EXPECT_TRUE(dead);
    EXPECT_FALSE(deathbymurder);
}

TEST_F(GameTest, TwoBlowsOnOneCellShrinkTheEmpireOnce)
{
    player->x = 3;
    player->y = 3;
    tiles[3][3] = tile_blood;
    blood(8, 10);
    obstacles[8][10] = true;
    add_enemy<Swordsman>(7, 10, 0);  // right neighbour is blood
    add_enemy<Swordsman>(9, 10, 0);  // left neighbour is blood
    empire = 6;
    maxempire = 6;
    GameLoop::gametick();
    EXPECT_EQ(empire, 5u);
    EXPECT_EQ(tiles[8][10], tile_grass);
    EXPECT_FALSE(dead);
}

TEST_F(GameTest, AnUnmarkedBlowDoesNotShrinkTheEmpire)
{
    player->x = 3;
    player->y = 3;
    tiles[3][3] = tile_blood;
    blood(8, 10);  // blood whose mark an enemy took with it
    add_enemy<Swordsman>(9, 10, 0);
    empire = 3;
    GameLoop::gametick();
    EXPECT_EQ(empire, 3u);
    EXPECT_EQ(tiles[8][10], tile_grass);
}

TEST_F(GameTest, EnclosedForksGoBeforeTheEnemiesMove)
{
    // A fork at (5,5) whose down arm holds a body; turning it to blood
    // encloses (5,5) itself, which then loses its fork in the same turn.
    player->x = 12;
    player->y = 12;
    tiles[12][12] = tile_blood;
    blood(5, 4);
    blood(4, 5);
    blood(6, 5);
    tiles[5][5] = tile_blood1;
    Fork* f = add_fork(5, 5);
    f->arms[1] = true;
    tiles[5][6] = 22;
    Peasant* p = add_enemy<Peasant>(15, 3, 0);
    scent[16][3] = 0.5f;
    GameLoop::gametick();
    EXPECT_EQ(tiles[5][6], tile_blood2);
    EXPECT_TRUE(walls.empty());
    EXPECT_TRUE(flagdelete.empty());
    EXPECT_EQ(p->x, 16) << "enemies still move in the same turn";
}

class GameDrawTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        sheet = create_bitmap(140, 84);
        for (int c = 0; c < 240; ++c)
            rectfill(sheet, (c % 20) * 7, (c / 20) * 7, (c % 20) * 7 + 6, (c / 20) * 7 + 6,
                     makecol(c, 10, 20));
        // The player's and the prongs' tiles: mask colour but for a centre dot.
        for (int c : {200, 201, 202, 203, 28, 68, 47, 49}) {
            rectfill(sheet, (c % 20) * 7, (c / 20) * 7, (c % 20) * 7 + 6, (c / 20) * 7 + 6,
                     makecol(255, 0, 255));
            putpixel(sheet, (c % 20) * 7 + 3, (c / 20) * 7 + 3, makecol(c, 10, 20));
        }
        tilemap = sheet;
    }
    void TearDown() override
    {
        tilemap = nullptr;
        destroy_bitmap(sheet);
        GameTest::TearDown();
    }
    // The top-left and centre pixels of grid cell (x, y).
    static std::string corner(int x, int y) { return rgb_at(buffer, x * 7 + 3, y * 7); }
    static std::string centre(int x, int y) { return rgb_at(buffer, x * 7 + 6, y * 7 + 3); }
    BITMAP* sheet = nullptr;
};

TEST_F(GameDrawTest, GroundThenEnemiesThenForksThenThePlayer)
{
    tiles[4][12] = tile_rock;
    add_enemy<Swordsman>(6, 12, 1);
    Fork* f = add_fork(10, 8);
    f->arms[3] = true;  // over a body on (11, 8)
    tiles[11][8] = 20;
    player->dir = 3;
    kills = 0;
    GameLoop::draw();
    EXPECT_EQ(corner(0, 16), rgb(tile_grass, 10, 20));
    EXPECT_EQ(corner(4, 12), rgb(tile_rock, 10, 20));
    EXPECT_EQ(corner(6, 12), rgb(1, 10, 20)) << "a swordsman facing down";
    EXPECT_EQ(corner(10, 8), rgb(tile_fork, 10, 20)) << "the fork under the player";
    EXPECT_EQ(centre(10, 8), rgb(203, 10, 20)) << "the player facing right, over the fork";
    EXPECT_EQ(corner(11, 8), rgb(20, 10, 20)) << "the body under the prong";
    EXPECT_EQ(centre(11, 8), rgb(forkarmright, 10, 20));
    EXPECT_EQ(rgb_at(buffer, 0, 60), rgb(0, 0, 0)) << "the margin stays black";
}

// The ground is kept between frames: it must follow every change of a cell,
// and a sheet loaded where the last one was once a game forgets its sheet.
TEST_F(GameDrawTest, TheKeptGroundFollowsTheGridAndAForgottenSheet)
{
    GameLoop::draw();
    EXPECT_EQ(corner(4, 12), rgb(tile_grass, 10, 20));
    tiles[4][12] = tile_rock;
    GameLoop::draw();
    EXPECT_EQ(corner(4, 12), rgb(tile_rock, 10, 20));
    EXPECT_EQ(groundsheet, sheet);

    rectfill(sheet, (tile_rock % 20) * 7, (tile_rock / 20) * 7, (tile_rock % 20) * 7 + 6,
             (tile_rock / 20) * 7 + 6, makecol(1, 2, 3));
    GameLoop::initialize();
    EXPECT_EQ(groundsheet, nullptr);
    enemies.clear();  // none may stand on the cell looked at
    tiles[4][12] = tile_rock;
    GameLoop::draw();
    EXPECT_EQ(corner(4, 12), rgb(1, 2, 3));
}

TEST_F(GameDrawTest, ScoreLinesShowTheCountersInWhite)
{
    kills = 1234;
    empire = 7;
    maxempire = 56;
    GameLoop::draw();
    BITMAP* want = create_bitmap(160, 120);
    clear_to_color(want, makecol(0, 0, 0));
    const int white = makecol(255, 255, 255);
    textout_ex(want, font, "Score", 4, 4, white, -1);
    textout_ex(want, font, "1234", 52, 4, white, -1);
    textout_ex(want, font, "Size", 4, 14, white, -1);
    textout_ex(want, font, "7", 52, 14, white, -1);
    textout_ex(want, font, "Max", 4, 24, white, -1);
    textout_ex(want, font, "56", 52, 24, white, -1);
    // Every glyph pixel is white, and no other pixel of the score rows is.
    for (int y = 4; y < 32; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(rgb_at(want, x, y) == rgb(255, 255, 255), rgb_at(buffer, x, y) == rgb(255, 255, 255))
                << "pixel " << x << "," << y;
    destroy_bitmap(want);
}

TEST_F(GameDrawTest, WithoutATileSheetEachKindIsAFlatColourOfItsOwn)
{
    tilemap = nullptr;
    tiles[4][12] = tile_rock;
    tiles[5][12] = tile_tree;
    tiles[3][12] = 2;   // a swordsman's body
    tiles[2][12] = 22;  // a peasant's body
    tiles[7][12] = tile_blood1;
    add_enemy<Swordsman>(6, 12, 1);
    add_enemy<Peasant>(8, 12, 1);
    add_fork(9, 12);
    player->x = 7;
    player->y = 12;
    GameLoop::draw();
    const std::vector<std::string> kinds = {centre(0, 12), centre(10, 8), centre(4, 12), centre(5, 12),
                                            centre(3, 12), centre(2, 12), centre(6, 12), centre(8, 12),
                                            centre(9, 12), centre(7, 12)};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        for (std::size_t j = i + 1; j < kinds.size(); ++j)
            EXPECT_NE(kinds[i], kinds[j]) << "kinds " << i << " and " << j << " look alike";
    EXPECT_EQ(corner(7, 12), corner(10, 8)) << "the blood shows around the player";
}

}  // namespace
