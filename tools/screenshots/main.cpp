// brakmoor-screenshots: draws every screen of the game into the canvas, as the
// game would, and saves each 4x enlarged as a BMP.  The game screen shows a
// scripted game at a chosen step; the game-over screen follows the script's end.
//
//   brakmoor-screenshots SCRIPT.json GAME_STEP OUTDIR    (run from the repository root)
#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless/session.h"
#include "headless/setup.h"
#include "screens/game.h"
#include "screens/gameover.h"
#include "screens/intro.h"
#include "screens/title.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

bool save(const std::string& dir, const char* name)
{
    BITMAP* big = create_bitmap(screenwidth * 4, screenheight * 4);
    stretch_blit(buffer, big, 0, 0, screenwidth, screenheight, 0, 0, screenwidth * 4, screenheight * 4);
    const std::string path = dir + "/" + name + ".bmp";
    const bool ok = save_bitmap(path.c_str(), big, nullptr) == 0;
    destroy_bitmap(big);
    if (!ok)
        std::cerr << "brakmoor-screenshots: cannot write " << path << "\n";
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: brakmoor-screenshots SCRIPT.json GAME_STEP OUTDIR\n";
        return 2;
    }
    const std::string outdir = argv[3];
    const long gamestep = std::strtol(argv[2], nullptr, 10);
    std::vector<ScriptGame> games;
    try {
        games = read_script(argv[1]);
    } catch (const std::invalid_argument& e) {
        std::cerr << "brakmoor-screenshots: " << e.what() << "\n";
        return 1;
    }
    if (games.empty()) {
        std::cerr << "brakmoor-screenshots: the script has no game\n";
        return 1;
    }

    if (!headless_allegro("bmp/tilemap.bmp")) {
        std::cerr << "brakmoor-screenshots: cannot load bmp/tilemap.bmp (run from the repository root)\n";
        return 1;
    }

    IntroLoop::draw();
    bool ok = save(outdir, "intro");
    TitleLoop::initialize();
    TitleLoop::draw();
    ok = ok && save(outdir, "title");
    frame = 6;
    StartingLoop::draw();
    ok = ok && save(outdir, "story");

    for (const ScriptGame& g : games) {
        start_game(g.seed, g.other_count0);
        for (std::size_t i = 0; i < g.steps.size(); ++i) {
            step_game(g.steps[i]);
            if (&g == &games.front() && long(i) == gamestep) {
                GameLoop::draw();
                ok = ok && save(outdir, "game");
            }
        }
    }
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // the screen announces itself
    (void)quiet;
    GameOverLoop::initialize();
    GameOverLoop::draw();
    ok = ok && save(outdir, "gameover");
    return ok ? 0 : 1;
}
