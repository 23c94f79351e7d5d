// Running games headless through the real game screen, their state as JSON,
// and the scripts they come from.
#include "headless/session.h"

#include "headless/files.h"

#include "frame/flags.h"
#include "playfield/grid.h"
#include "playfield/lists.h"
#include "playfield/smell.h"
#include "screens/game.h"

#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

unsigned int replayseed = 0;
unsigned int fixedseed() { return replayseed; }

std::string float_bits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

template <typename Cell, typename F>
nlohmann::ordered_json grid_json(const Cell (&grid)[xtiles][ytiles], F convert)
{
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

Keys parse_keys(const std::string& letters)
{
    Keys k;
    for (char c : letters) {
        switch (c) {
        case 'U': k.up = true; break;
        case 'D': k.down = true; break;
        case 'L': k.left = true; break;
        case 'R': k.right = true; break;
        case 'E': k.esc = true; break;
        default:
            throw std::invalid_argument("unknown key letter '" + std::string(1, c) + "' in \"" +
                                        letters + "\" (use U, D, L, R, E)");
        }
    }
    return k;
}

std::string keys_letters(const Keys& k)
{
    std::string s;
    if (k.up) s += 'U';
    if (k.down) s += 'D';
    if (k.left) s += 'L';
    if (k.right) s += 'R';
    if (k.esc) s += 'E';
    return s;
}

void start_game(unsigned int seed, int other_count0)
{
    replayseed = seed;
    gameseed = fixedseed;
    other_count = other_count0;
    GameLoop::initialize();
}

bool step_game(const Keys& keys)
{
    ++other_count;
    key[KEY_UP] = keys.up;
    key[KEY_DOWN] = keys.down;
    key[KEY_LEFT] = keys.left;
    key[KEY_RIGHT] = keys.right;
    key[KEY_ESC] = keys.esc;
    GameLoop::logic();
    // Only a turn sets the clock back to 0; a step always advances it first.
    return other_count == 0;
}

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
    for (const auto& e : enemies)
        es.push_back({dynamic_cast<const Swordsman*>(e.get()) ? "S" : "P", e->x, e->y, e->dir});
    s["enemies"] = es;
    nlohmann::ordered_json ws = nlohmann::ordered_json::array();
    for (const auto& w : walls) {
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

std::vector<ScriptGame> parse_script(const std::string& text)
{
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::invalid_argument(std::string("the script is not JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("games") || !doc["games"].is_array())
        throw std::invalid_argument("the script needs a \"games\" list");
    std::vector<ScriptGame> games;
    for (std::size_t g = 0; g < doc["games"].size(); ++g) {
        const nlohmann::json& in = doc["games"][g];
        const std::string where = "game " + std::to_string(g);
        for (const char* field : {"seed", "other_count0", "steps"})
            if (!in.is_object() || !in.contains(field))
                throw std::invalid_argument(where + ": missing field \"" + field + "\"");
        if (!in["seed"].is_number_unsigned())
            throw std::invalid_argument(where + ": \"seed\" must be a non-negative integer");
        if (!in["other_count0"].is_number_integer())
            throw std::invalid_argument(where + ": \"other_count0\" must be an integer");
        if (!in["steps"].is_array())
            throw std::invalid_argument(where + ": \"steps\" must be a list of strings");
        ScriptGame out;
        out.seed = in["seed"].get<unsigned int>();
        out.other_count0 = in["other_count0"].get<int>();
        for (std::size_t i = 0; i < in["steps"].size(); ++i) {
            const nlohmann::json& step = in["steps"][i];
            if (!step.is_string())
                throw std::invalid_argument(where + ", step " + std::to_string(i) + ": not a string");
            try {
                out.steps.push_back(parse_keys(step.get<std::string>()));
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(where + ", step " + std::to_string(i) + ": " + e.what());
            }
        }
        games.push_back(std::move(out));
    }
    return games;
}

nlohmann::ordered_json script_json(const std::vector<ScriptGame>& games)
{
    nlohmann::ordered_json out;
    out["games"] = nlohmann::ordered_json::array();
    for (const ScriptGame& g : games) {
        nlohmann::ordered_json steps = nlohmann::ordered_json::array();
        for (const Keys& k : g.steps)
            steps.push_back(keys_letters(k));
        out["games"].push_back({{"seed", g.seed}, {"other_count0", g.other_count0}, {"steps", steps}});
    }
    return out;
}

std::vector<ScriptGame> read_script(const std::string& path)
{
    std::string text;
    try {
        text = read_file(path);
    } catch (const FileError& e) {
        throw std::invalid_argument(e.what());
    }
    try {
        return parse_script(text);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(path + ": " + e.what());
    }
}
