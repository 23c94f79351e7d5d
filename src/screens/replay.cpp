// SPDX-License-Identifier: GPL-3.0-or-later
// Recording games into the replay folder and playing one back.  A recorded
// game is held in memory and written once, when it ends, so a game killed
// outright leaves no file at all, and one cut short by an exit request is
// written whole up to its last step under a "-cut-short" name.
#include "screens/replay.h"

#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/pause.h"
#include "platform/savefile.h"
#include "platform/shutdown.h"
#include "playfield/lists.h"
#include "screens/game.h"
#include "screens/gameover.h"
#include "screens/runner.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int stepspersecond = tickspersecond;  // the timer's rate

ScriptGame recorded;
std::time_t started = 0;
bool recordingnow = false;  // a recorded game is running and not yet written

void save(GameEnd end)
{
    if (!recordingnow)
        return;
    recordingnow = false;
    stepclock = false;
    at_leave(nullptr);
    const WriteUnderWay under;  // the text is made first: the way out waits for that too
    std::string warning;
    if (!write_replay(replaydir(), replayname(started, kills, empire, maxempire, end), recorded, warning))
        std::fprintf(stderr, "%s\n", warning.c_str());
}

void save_cut_short() { save(GameEnd::cutshort); }

std::optional<ScriptPlay> playing;  // the game PlaybackLoop plays back
bool esc = false;

}  // namespace

std::string replaydir() { return xdg_path("XDG_DATA_HOME", ".local/share", "brakmoor/replays"); }

std::string replayname(std::time_t at, unsigned int score, unsigned int size, unsigned int max, GameEnd end)
{
    std::tm utc {};
    gmtime_r(&at, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &utc);
    const char* suffix = end == GameEnd::abandoned ? "-abandoned" : end == GameEnd::cutshort ? "-cut-short" : "";
    return std::string(when) + "-score-" + std::to_string(score) + "-size-" + std::to_string(size) + "-max-" +
           std::to_string(max) + suffix + ".json";
}

std::string numbered_replay(const std::string& name, int n)
{
    if (n == 1)
        return name;
    return name.substr(0, name.size() - 5) + "-" + std::to_string(n) + ".json";  // before ".json"
}

bool write_replay(const std::string& dir, const std::string& name, const ScriptGame& game, std::string& warning)
{
    warning.clear();
    const auto cannot = [&](const std::string& where, const std::string& why) {
        warning = "brakmoor: cannot save the replay in " + shown_whole(where) + ": " + why + "; the game goes on";
        return false;
    };
    if (dir.empty())
        return cannot("the data directory", "neither XDG_DATA_HOME nor HOME is an absolute path");
    if (const int error = make_dirs(dir))
        return cannot(dir, std::strerror(error));
    const auto names = [&](int n) { return dir + "/" + numbered_replay(name, n); };
    std::string path;
    if (const int error = write_new(names, script_json({game}).dump() + "\n", path))
        return cannot(dir, std::strerror(error));
    return true;
}

namespace {

// Whether `name` is one that replayname gives, the only names a temporary
// replay is made for: "YYYYMMDD-HHMMSS-score-K-size-S-max-M", then
// "-abandoned" or "-cut-short" or nothing, then ".json".
bool is_replay_name(const std::string& name)
{
    std::size_t at = 0;
    // `count` digits, or at least one when `count` is 0, then `then`.
    const auto digits = [&](std::size_t count, const char* then) {
        const std::size_t from = at;
        while (at < name.size() && name[at] >= '0' && name[at] <= '9')
            ++at;
        const std::size_t n = at - from;
        if (n == 0 || (count && n != count) || name.compare(at, std::strlen(then), then) != 0)
            return false;
        at += std::strlen(then);
        return true;
    };
    if (!digits(8, "-") || !digits(6, "-score-") || !digits(0, "-size-") || !digits(0, "-max-") || !digits(0, ""))
        return false;
    const std::string end = name.substr(at);
    return end == ".json" || end == "-abandoned.json" || end == "-cut-short.json";
}

}  // namespace

void sweep_replays(const std::string& dir)
{
    Leftovers what;
    what.ours = is_replay_name;
    what.whole = [](const std::string& text) {
        try {
            return parse_script(text).size() == 1;
        } catch (const std::invalid_argument&) {
            return false;
        }
    };
    what.numbered = numbered_replay;
    what.largest = largestscript;
    sweep_temporaries(dir, what);
}

ScriptGame read_replay(const std::string& path)
{
    const std::vector<ScriptGame> games = read_script(path);
    if (games.size() != 1)
        throw std::invalid_argument(shown_whole(path) + ": a replay holds one game, not " + std::to_string(games.size()));
    return games.front();
}

void RecordedGameLoop::initialize()
{
    started = std::time(nullptr);
    recorded.steps.clear();
    recorded.seed = gameseed();
    stepclock = true;
    recorded.other_count0 = other_count;
    // As its replay, a script of one game, starts: not on the smell of the
    // game before, which the file does not hold.
    start_game(recorded.seed, recorded.other_count0, script_smell(0));
    recordingnow = true;
    at_leave(save_cut_short);
}

bool RecordedGameLoop::quitcondition()
{
    if (!GameLoop::quitcondition())
        return false;
    save(dead ? GameEnd::lost : GameEnd::abandoned);
    return true;
}

void RecordedGameLoop::logic()
{
    const Keys k = keyboard_keys();
    recorded.steps.push_back(k);
    step_game(k);
}

void RecordedGameLoop::draw() { GameLoop::draw(); }

ScriptGame playback;

void PlaybackLoop::initialize()
{
    stepclock = true;
    playing.emplace(playback, script_smell(0));
    esc = false;
}

bool PlaybackLoop::quitcondition()
{
    esc = esc || key[KEY_ESC];
    const bool over = esc || playing->over();
    stepclock = !over;
    return over;
}

void PlaybackLoop::logic()
{
    if (!playing->over())
        playing->step();
}

void PlaybackLoop::draw()
{
    GameLoop::draw();
    // In the top right corner, beside the canvas's black right margin.
    constexpr int left = 149, top = 0;
    rectfill(buffer, left, top, left + 7, top + 8, makecol(0, 0, 0));
    for (int c = 0; c < 4; ++c)
        vline(buffer, left + 2 + c, top + 1 + c, top + 7 - c, makecol(255, 255, 255));
    if (playback_pace() > 1) {
        const std::string pace = std::to_string(playback_pace()) + "x";
        const int x = left - 1 - text_length(font, pace.c_str());
        textout_ex(buffer, font, pace.c_str(), x, top + 1, makecol(255, 255, 255), makecol(0, 0, 0));
    }
}

bool PlaybackLoop::escaped() { return esc; }

std::string PlaybackLoop::unplayed() { return esc ? std::string() : playing->unplayed(); }

std::size_t PlaybackLoop::played() { return playing ? playing->played() : 0; }

void PlaybackOverLoop::initialize() { GameOverLoop::initialize(); }

bool PlaybackOverLoop::quitcondition()
{
    return GameOverLoop::quitcondition() || key[KEY_ESC] || titletimer >= playbackoverseconds * stepspersecond;
}

void PlaybackOverLoop::logic() { GameOverLoop::logic(); }

void PlaybackOverLoop::draw() { GameOverLoop::draw(); }
