// SPDX-License-Identifier: GPL-3.0-or-later
// The game state as JSON: every counter, flag, actor and wall piece, both
// grids and both smell fields, the floats as their bits so a trace is exact.
#include "headless/session.h"

#include "frame/flags.h"
#include "playfield/grid.h"
#include "playfield/lists.h"
#include "playfield/smell.h"

#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Copies the global state of the running game into one JSON object whose keys keep the order they
// are inserted in, so equal states give equal text. The two integer-like grids and the two float
// fields share one template, which takes the conversion for a cell as a function. game_state reads
// through player without a test, so a game must have been set up before it is called.
std::string float_bits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // Eight hex digits and the closing zero: 1.0f becomes "3f800000".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

template <typename Cell, typename F>
nlohmann::ordered_json grid_json(const Cell (&grid)[xtiles][ytiles], F convert)
{
    // The outer array runs over x, so a cell is found at [x][y] as in the C++ grid; printed as it
    // stands, the picture is transposed.
    nlohmann::ordered_json columns = nlohmann::ordered_json::array();
    for (int x = 0; x < xtiles; ++x) {
        nlohmann::ordered_json column = nlohmann::ordered_json::array();
        for (int y = 0; y < ytiles; ++y)
            column.push_back(convert(grid[x][y]));
        columns.push_back(column);
    }
    return columns;
}

}  // namespace

nlohmann::ordered_json game_state(int game, int step)
{
    nlohmann::ordered_json s;
    s["game"] = game;
    s["step"] = step;
    s["other_count"] = other_count.load();
    s["player"] = {player->x, player->y, player->dir};
    s["kills"] = kills;
    s["empire"] = empire;
    s["maxempire"] = maxempire;
    s["dead"] = dead;
    s["deathbymurder"] = deathbymurder;
    s["leave"] = leave;
    nlohmann::ordered_json es = nlohmann::ordered_json::array();
    // Entries follow the list's own order, so the same enemies in another order make a different
    // state.
    for (const auto& e : enemies)
        es.push_back({dynamic_cast<const Swordsman*>(e.get()) ? "S" : "P", e->x, e->y, e->dir});
    s["enemies"] = es;
    nlohmann::ordered_json ws = nlohmann::ordered_json::array();
    for (const auto& w : walls) {
        // These stay 0 for a wall that is not a Fork, which gives every entry the same shape.
        nlohmann::ordered_json arms = {0, 0, 0, 0};
        if (const Fork* f = dynamic_cast<const Fork*>(w.get()))
            for (int d = 0; d < directions; ++d)
                arms[d] = f->arms[d] ? 1 : 0;
        ws.push_back({w->x, w->y, arms});
    }
    s["walls"] = ws;
    s["tiles"] = grid_json(tiles, [](int t) { return t; });
    s["obstacles"] = grid_json(obstacles, [](bool b) { return b ? 1 : 0; });
    s["scent"] = grid_json(scent, float_bits);
    s["perfume"] = grid_json(perfume, float_bits);
    return s;
}
