// SPDX-License-Identifier: GPL-3.0-or-later
// The rooms of the source tree, drawn from its includes: the desktop layer
// (platform) includes nothing of the engine (frame, playfield, actors,
// screens) or of the program's entry (app), nothing but the entry includes
// the entry, and no two rooms lean on each other through a circle of
// modules (a module is a header and its source, say frame/pause.h and
// frame/pause.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;  // module -> modules it includes

std::string room(const std::string& module) { return module.substr(0, module.find('/')); }

// Every module under `src` and the modules its files include with "room/name.h".
Graph includes(const fs::path& src)
{
    Graph g;
    const std::regex include(R"re(^\s*#\s*include\s*"([a-z]+/[A-Za-z0-9_]+)\.h")re");
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string module = fs::relative(e.path(), src).replace_extension().generic_string();
        g[module];
        std::ifstream in(e.path());
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, include) && m[1] != module)
                g[module].insert(m[1]);
    }
    return g;
}

// What breaks the rules, one line each; empty when nothing does.
std::vector<std::string> faults(const Graph& g)
{
    const std::set<std::string> engine = {"frame", "playfield", "actors", "screens"};
    std::vector<std::string> out;
    for (const auto& [from, tos] : g)
        for (const std::string& to : tos) {
            if (room(from) == "platform" && room(to) != "platform")
                out.push_back("the desktop layer includes " + room(to) + ": " + from + " -> " + to);
            if (room(from) != "app" && room(to) == "app")
                out.push_back("the program's entry is included: " + from + " -> " + to);
            if (!engine.count(room(to)) && room(to) != "platform" && room(to) != "app")
                out.push_back("no such room: " + from + " -> " + to);
        }
    // Circles: the strongly connected modules (Tarjan), each set that spans rooms.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onstack;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onstack.insert(v);
        const auto it = g.find(v);
        for (const std::string& w : it == g.end() ? std::set<std::string>{} : it->second) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onstack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v])
            return;
        std::vector<std::string> circle;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onstack.erase(w);
            circle.push_back(w);
        } while (w != v);
        std::set<std::string> rooms;
        for (const std::string& m : circle)
            rooms.insert(room(m));
        if (rooms.size() > 1) {
            std::sort(circle.begin(), circle.end());
            std::string line = "a circle across rooms:";
            for (const std::string& m : circle)
                line += " " + m;
            out.push_back(line);
        }
    };
    for (const auto& entry : g)
        if (!index.count(entry.first))
            visit(entry.first);
    return out;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

TEST(Layers, TheSourceTreeKeepsItsRooms)
{
    const Graph g = includes(SOURCE_DIR "/src");
    ASSERT_TRUE(g.count("platform/desktop") && g.count("frame/loop") && g.count("app/main"));
    EXPECT_EQ(joined(faults(g)), "");
}

TEST(Layers, EachKindOfFaultIsFound)
{
    const struct {
        Graph g;
        const char* fault;  // a line of the faults, or empty for none
    } cases[] = {
        {{{"frame/loop", {"platform/desktop"}}, {"platform/desktop", {}}}, ""},
        {{{"platform/desktop", {"frame/canvas"}}, {"frame/canvas", {}}},
         "the desktop layer includes frame: platform/desktop -> frame/canvas"},
        {{{"screens/title", {"app/settle"}}, {"app/settle", {}}},
         "the program's entry is included: screens/title -> app/settle"},
        {{{"frame/pause", {"screens/game"}}, {"screens/game", {"frame/loop"}}, {"frame/loop", {"frame/pause"}}},
         "a circle across rooms: frame/loop frame/pause screens/game"},
        {{{"frame/a", {"frame/b"}}, {"frame/b", {"frame/a"}}}, ""},  // a circle in one room is that room's own
    };
    for (const auto& c : cases) {
        const std::vector<std::string> found = faults(c.g);
        if (!*c.fault)
            EXPECT_EQ(joined(found), "");
        else
            EXPECT_NE(std::find(found.begin(), found.end(), c.fault), found.end()) << joined(found);
    }
}

}  // namespace
