// The game screen: the smell schedule, the game turn every 31 ticks, enemy
// arrivals, the player on the arrow keys, Esc, and the playfield drawing.
#include "screens/game.h"

#include "frame/canvas.h"
#include "frame/flags.h"
#include "playfield/grid.h"
#include "playfield/level.h"
#include "playfield/lists.h"
#include "playfield/smell.h"

#include <allegro.h>
#include <boost/lexical_cast.hpp>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

unsigned int clockseed() { return static_cast<unsigned int>(std::time(nullptr)); }

}  // namespace

unsigned int (*gameseed)() = clockseed;

namespace {

constexpr int perfumeperiod = 7;  // ticks between perfume sweeps
constexpr int scentperiod = 5;    // ticks between scent sweeps (perfume wins ties)
constexpr int basecap = 10;       // enemies allowed with no kills; +1 per 4 kills
constexpr int killspercap = 4;
constexpr unsigned int shrinklimit = 10;  // lost when empire + this < maxempire

const int arrowkeys[directions] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT};

// The kind of a newcomer: a test's kill range is looked at before its number
// is drawn, so the draws depend on the score.
bool newcomer_is_swordsman()
{
    if (std::rand() % 2 == 0)
        return true;
    if (kills >= 101 && kills <= 199 && std::rand() % 3 != 0)
        return true;
    if (kills >= 201 && kills <= 299 && std::rand() % 5 != 0)
        return true;
    return kills > 300;
}

void arrival()
{
    if (enemies.size() >= kills / killspercap + basecap)
        return;
    const int x = std::rand() % placexrange + placexmin;
    const int y = std::rand() % placeyrange + placeymin;
    if (!noenemyat(x, y) || x == player->x || y == player->y)
        return;
    std::unique_ptr<Entity> enemy;
    if (newcomer_is_swordsman())
        enemy = std::make_unique<Swordsman>();
    else
        enemy = std::make_unique<Peasant>();
    enemy->x = x;
    enemy->y = y;
    obstacles[x][y] = true;
    enemies.push_back(std::move(enemy));
}

// Only the first arrow newly pressed this step is handled.
void player_movement()
{
    for (int d = 0; d < directions; ++d) {
        if (!key[arrowkeys[d]] || pressed[d])
            continue;
        player->dir = d;
        const int nx = player->x + dirx[d];
        const int ny = player->y + diry[d];
        if (canplayermove(nx, ny)) {
            player->x = nx;
            player->y = ny;
            GameLoop::placefork();
        }
        return;
    }
}

// Without a tile sheet each cell is a flat square whose colour tells its kind.
int flatcolour(int code)
{
    if (code == tile_grass)
        return makecol(40, 120, 40);
    if (isblood(code))
        return makecol(150, 0, 0);
    if (code == tile_rock)
        return makecol(120, 120, 120);
    if (code == tile_tree)
        return makecol(0, 70, 0);
    if (bodyof(code, swordsmanbasetile))
        return makecol(90, 40, 40);
    if (bodyof(code, peasantbasetile))
        return makecol(110, 70, 50);
    return makecol(255, 0, 255);
}

void flatcell(int x, int y, int colour, int inset)
{
    const int px = x * tilesize + xmarginl;
    const int py = y * tilesize + ymargint;
    rectfill(buffer, px + inset, py + inset, px + tilesize - 1 - inset, py + tilesize - 1 - inset,
             colour);
}

void draw_flat()
{
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            flatcell(x, y, flatcolour(tiles[x][y]), 0);
    for (const auto& e : enemies)
        flatcell(e->x, e->y,
                 e->basetile == swordsmanbasetile ? makecol(60, 60, 230) : makecol(230, 200, 60), 1);
    for (const auto& w : walls) {
        flatcell(w->x, w->y, makecol(200, 200, 200), 2);
        if (const Fork* f = dynamic_cast<const Fork*>(w.get()))
            for (int d = 0; d < directions; ++d)
                if (f->arms[d])
                    flatcell(w->x + dirx[d], w->y + diry[d], makecol(200, 200, 200), 3);
    }
    flatcell(player->x, player->y, makecol(255, 255, 255), 1);
}

// The ground changes only in turns and steps, while frames come hundreds of
// times a second: it is kept drawn, and drawn again only when the grid or the
// sheet differs from the last time.
BITMAP* ground = nullptr;
BITMAP* groundsheet = nullptr;
int groundtiles[xtiles][ytiles];

void draw_ground()
{
    if (!ground)
        ground = create_bitmap(screenwidth, screenheight);
    if (!ground) {  // no memory for the copy: draw straight onto the canvas
        for (int x = 0; x < xtiles; ++x)
            for (int y = 0; y < ytiles; ++y)
                drawtile(x, y, tiles[x][y]);
        return;
    }
    if (groundsheet != tilemap || std::memcmp(groundtiles, tiles, sizeof tiles) != 0) {
        BITMAP* canvas = buffer;
        buffer = ground;
        clear_to_color(ground, makecol(0, 0, 0));
        for (int x = 0; x < xtiles; ++x)
            for (int y = 0; y < ytiles; ++y)
                drawtile(x, y, tiles[x][y]);
        buffer = canvas;
        groundsheet = tilemap;
        std::memcpy(groundtiles, tiles, sizeof tiles);
    }
    blit(ground, buffer, 0, 0, 0, 0, screenwidth, screenheight);
}

void scoreline(const char* label, unsigned int value, int y)
{
    const int white = makecol(255, 255, 255);
    textout_ex(buffer, font, label, 4, y, white, -1);
    textout_ex(buffer, font, boost::lexical_cast<std::string>(value).c_str(), 52, y, white, -1);
}

}  // namespace

void GameLoop::initialize()
{
    deathbymurder = false;
    dead = false;
    kills = 0;
    std::srand(gameseed());
    empire = 1;
    maxempire = 1;
    place_initial_objects();
    placefork();
    groundsheet = nullptr;  // a sheet loaded since may sit where the last one was
    leave = false;
    escpressed = true;
    for (bool& p : pressed)
        p = true;
}

bool GameLoop::quitcondition() { return leave || dead; }

void GameLoop::logic()
{
    if (other_count % perfumeperiod == 0)
        update_perfume();
    else if (other_count % scentperiod == 0)
        update_scent();
    if (other_count > turnticks) {
        other_count = 0;
        gametick();
    }
    arrival();
    player_movement();
    if (key[KEY_ESC] && !escpressed)
        leave = true;
    escpressed = key[KEY_ESC];
    for (int d = 0; d < directions; ++d)
        pressed[d] = key[arrowkeys[d]];
}

void GameLoop::gametick()
{
    for (std::size_t i = 0; i < walls.size(); ++i)
        walls[i]->process();
    for (const Cell& c : flagdelete)
        delwallat(c.first, c.second);
    flagdelete.clear();
    for (std::size_t i = 0; i < enemies.size(); ++i)
        enemies[i]->move();
    for (const Cell& c : flagdelete2) {
        const int x = c.first, y = c.second;
        if (x == player->x && y == player->y) {
            dead = true;
            deathbymurder = true;
        }
        delwallat(x, y);
        if (!ingrid(x, y))
            continue;
        tiles[x][y] = tile_grass;
        if (obstacles[x][y]) {
            --empire;
            if (empire + shrinklimit < maxempire)
                dead = true;
        }
        obstacles[x][y] = false;
    }
    flagdelete2.clear();
}

void GameLoop::draw()
{
    if (!tilemap) {
        clear_to_color(buffer, makecol(0, 0, 0));
        draw_flat();
    } else {
        draw_ground();
        for (const auto& e : enemies)
            drawtile(e->x, e->y, e->basetile + e->dir);
        for (const auto& w : walls)
            w->draw();
        player->draw();
    }
    scoreline("Score", kills, 4);
    scoreline("Size", empire, 14);
    scoreline("Max", maxempire, 24);
}
