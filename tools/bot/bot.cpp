// SPDX-License-Identifier: GPL-3.0-or-later
// The bot's choice of keys.  It predicts which forks will skewer in the next
// turn, which cells the uncovered swordsmen will strike and where the other
// enemies will step, gives every cell a fork could be planted on a worth, and
// walks the blood to the best of them by the cheapest run of fresh presses.
#include "bot.h"

#include "frame/flags.h"
#include "playfield/grid.h"
#include "playfield/lists.h"
#include "playfield/smell.h"
#include "screens/game.h"

#include <vector>

namespace {

constexpr int cellcount = xtiles * ytiles;
// Latch states of the search: the arrow pressed at the previous step, or, for
// the player's own cell, whatever the game's latches say now.
constexpr int gamelatches = 4;
constexpr int latchstates = 5;
constexpr int unreached = 1 << 30;

// Worth of a fork on a cell, by what it would skewer.
constexpr int strikerworth = 1000;  // a swordsman beside the empire, striking next turn
constexpr int peasantworth = 300;   // a peasant beside the empire
constexpr int swordcomingworth = 200;
constexpr int peasantcomingworth = 100;
constexpr int borderworth = 5;      // an empty border cell, for enemies still far off

using Grid = bool[xtiles][ytiles];

// For every cell, how many enemies on it the forks will skewer next turn:
// one for each fork beside it whose blood phase, run on a copy of the grid in
// list order, encloses nothing.  A fork takes only the first enemy of a cell.
void skewer_counts(int (&out)[xtiles][ytiles])
{
    static int t[xtiles][ytiles];
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y) {
            t[x][y] = tiles[x][y];
            out[x][y] = 0;
        }
    for (const auto& w : walls) {
        const Fork* f = dynamic_cast<const Fork*>(w.get());
        if (!f || !ingrid(f->x, f->y))
            continue;
        bool early = false;
        for (int d = 0; d < directions && !early; ++d) {
            const int ax = f->x + dirx[d], ay = f->y + diry[d];
            if (!f->arms[d] || !ingrid(ax, ay))
                continue;
            t[ax][ay] = tile_blood1;
            for (int n = 0; n < directions; ++n)
                early = early || enclosedin(t, ax + dirx[n], ay + diry[n]);
        }
        if (early)
            continue;
        for (int d = 0; d < directions; ++d) {
            const int sx = f->x + dirx[d], sy = f->y + diry[d];
            if (ingrid(sx, sy))
                ++out[sx][sy];
        }
    }
}

bool besidesome(const Grid& g, int x, int y)
{
    for (int d = 0; d < directions; ++d) {
        const int nx = x + dirx[d], ny = y + diry[d];
        if (ingrid(nx, ny) && g[nx][ny])
            return true;
    }
    return false;
}

struct View {
    Grid blood{};
    Grid plantable{};  // blood with no fork and not enclosed: arriving there plants one
    Grid danger{};     // blood that an uncovered swordsman may strike next turn
    int worth[xtiles][ytiles]{};
};

void add_worth_around(View& v, int x, int y, int worth)
{
    for (int d = 0; d < directions; ++d) {
        const int nx = x + dirx[d], ny = y + diry[d];
        if (ingrid(nx, ny) && v.plantable[nx][ny])
            v.worth[nx][ny] += worth;
    }
}

void look(View& v)
{
    static Grid forkat;
    static int skewers[xtiles][ytiles];
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y) {
            v.blood[x][y] = canplayermove(x, y);
            forkat[x][y] = false;
        }
    for (const auto& w : walls)
        if (ingrid(w->x, w->y))
            forkat[w->x][w->y] = true;
    skewer_counts(skewers);
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y)
            v.plantable[x][y] = v.blood[x][y] && !forkat[x][y] && !internalwall(x, y);

    for (const auto& e : enemies) {
        // Enemies beyond a cell's skewer count survive the fork phase.
        if (!ingrid(e->x, e->y) || skewers[e->x][e->y]-- > 0)
            continue;
        const bool sword = dynamic_cast<const Swordsman*>(e.get()) != nullptr;
        const bool beside = besidesome(v.blood, e->x, e->y);
        if (beside) {
            add_worth_around(v, e->x, e->y, sword ? strikerworth : peasantworth);
            if (sword) {
                for (int d = 0; d < directions; ++d) {
                    const int nx = e->x + dirx[d], ny = e->y + diry[d];
                    if (ingrid(nx, ny) && v.blood[nx][ny])
                        v.danger[nx][ny] = true;
                }
                continue;  // it strikes rather than steps
            }
        }
        const int step = smell_step(e->x, e->y);
        if (step < 0)
            continue;
        const int nx = e->x + dirx[step], ny = e->y + diry[step];
        if (skewers[nx][ny] <= 0)
            add_worth_around(v, nx, ny, sword ? swordcomingworth : peasantcomingworth);
    }
    for (int x = 0; x < xtiles; ++x)
        for (int y = 0; y < ytiles; ++y) {
            if (!v.plantable[x][y])
                continue;
            for (int d = 0; d < directions; ++d) {
                const int nx = x + dirx[d], ny = y + diry[d];
                if (ininnerarea(nx, ny) && !v.blood[nx][ny]) {
                    v.worth[x][y] += borderworth;
                    break;
                }
            }
        }
}

// Cheapest runs of logic steps over the blood from the player's cell: a
// step repeating the arrow held at the previous step first needs a release.
struct Search {
    int cost[cellcount * latchstates];
    int parent[cellcount * latchstates];
    int best[cellcount];  // cheapest state reaching each cell, or -1
};

int cellof(int x, int y) { return x * ytiles + y; }

int presscost(int latch, int d)
{
    if (latch == gamelatches)
        return pressed[d] ? 2 : 1;
    return latch == d ? 2 : 1;
}

void search(Search& s, const View& v)
{
    static std::vector<int> buckets[3];
    for (int i = 0; i < cellcount * latchstates; ++i)
        s.cost[i] = unreached;
    for (int& b : s.best)
        b = -1;
    for (auto& b : buckets)
        b.clear();
    const int start = cellof(player->x, player->y) * latchstates + gamelatches;
    s.cost[start] = 0;
    s.parent[start] = -1;
    buckets[0].push_back(start);
    std::size_t pending = 1;
    for (int c = 0; pending > 0; ++c) {
        std::vector<int>& bucket = buckets[c % 3];
        for (std::size_t i = 0; i < bucket.size(); ++i) {
            const int st = bucket[i];
            if (s.cost[st] != c)
                continue;
            const int cell = st / latchstates, latch = st % latchstates;
            if (s.best[cell] < 0)
                s.best[cell] = st;
            const int x = cell / ytiles, y = cell % ytiles;
            for (int d = 0; d < directions; ++d) {
                const int nx = x + dirx[d], ny = y + diry[d];
                if (!ingrid(nx, ny) || !v.blood[nx][ny])
                    continue;
                const int next = cellof(nx, ny) * latchstates + d;
                const int nc = c + presscost(latch, d);
                if (nc < s.cost[next]) {
                    s.cost[next] = nc;
                    s.parent[next] = st;
                    buckets[nc % 3].push_back(next);
                    ++pending;
                }
            }
        }
        pending -= bucket.size();
        bucket.clear();
    }
}

// The cell the player stands on when the next turn runs, following the
// cheapest run to `target` for `moves` steps.
int cell_at_turn(const Search& s, int target, int moves)
{
    for (int st = s.best[target]; st >= 0; st = s.parent[st])
        if (s.cost[st] <= moves)
            return st / latchstates;
    return cellof(player->x, player->y);
}

bool safe_at_turn(const View& v, int cell)
{
    const int x = cell / ytiles, y = cell % ytiles;
    if (cell == cellof(player->x, player->y))
        return !v.danger[x][y];
    return v.plantable[x][y] || !v.danger[x][y];
}

}  // namespace

Keys bot_keys()
{
    static View v;
    static Search s;
    v = View{};
    look(v);
    search(s, v);

    // Logic steps in which the player still moves before the next turn runs.
    const int steps = other_count >= turnticks ? 1 : turnperiod - other_count;
    const int moves = steps == 1 ? turnperiod : steps - 1;

    const int here = cellof(player->x, player->y);
    int target = -1;
    double bestscore = 0;
    for (int cell = 0; cell < cellcount; ++cell) {
        const int x = cell / ytiles, y = cell % ytiles;
        if (s.best[cell] < 0 || v.worth[x][y] <= 0 || cell == here)
            continue;
        const int cost = s.cost[s.best[cell]];
        const double score = v.worth[x][y] * (cost <= moves ? 2.0 : 1.0) / (1 + cost);
        if (score > bestscore) {
            bestscore = score;
            target = cell;
        }
    }
    if (target < 0 ? !safe_at_turn(v, here) : !safe_at_turn(v, cell_at_turn(s, target, moves))) {
        // Make for the nearest cell that is safe when the turn comes.
        target = -1;
        int bestcost = unreached;
        for (int cell = 0; cell < cellcount; ++cell) {
            if (s.best[cell] < 0 || !safe_at_turn(v, cell))
                continue;
            const int cost = s.cost[s.best[cell]];
            if (cost <= moves && cost < bestcost) {
                bestcost = cost;
                target = cell;
            }
        }
    }
    Keys k;
    if (target < 0 || target == here)
        return k;
    int first = s.best[target];
    while (s.parent[first] >= 0 && s.parent[s.parent[first]] >= 0)
        first = s.parent[first];
    const int d = first % latchstates;
    if (pressed[d])
        return k;  // release it first: only a fresh press makes a step
    k.up = d == dir_up;
    k.down = d == dir_down;
    k.left = d == dir_left;
    k.right = d == dir_right;
    return k;
}
