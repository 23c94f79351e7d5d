// SPDX-License-Identifier: GPL-3.0-or-later
// brakmoor-screenshots: draws every screen of the game into the canvas, as the
// game would, and saves each 4x enlarged as a BMP.  The game screen shows a
// scripted game at a chosen step; the game-over screen follows the script's end.
// With FIRST and COUNT it also saves every third of COUNT steps from FIRST,
// 2x enlarged, as anim-NNNN.bmp: frames of the game at its pace of 10 a second.
// The screens the README does not show (the other story pages, Exit
// highlighted, a murder) are saved at the canvas's size as
// canvas-NAME.bmp, the unit tests' recorded pictures.
//
// With --best it draws only the best-games screen of the replay folder, as
// B on the title shows it once the folder is read, into OUTDIR/best.bmp.
//
//   brakmoor-screenshots SCRIPT.json GAME_STEP OUTDIR [FIRST COUNT]    (from the repository root)
//   brakmoor-screenshots --best OUTDIR
#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless/session.h"
#include "headless/setup.h"
#include "screens/bestscreen.h"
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
#include <unistd.h>

namespace {

constexpr int stepsperframe = 3;  // 30 steps a second make 10 frames

bool save(const std::string& dir, const std::string& name, int scale = 4)
{
    BITMAP* big = create_bitmap(screenwidth * scale, screenheight * scale);
    stretch_blit(buffer, big, 0, 0, screenwidth, screenheight, 0, 0, screenwidth * scale, screenheight * scale);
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
    if (argc == 3 && std::string(argv[1]) == "--best") {
        if (!headless_allegro()) {
            std::cerr << "brakmoor-screenshots: cannot bring up Allegro\n";
            return 1;
        }
        BestLoop::initialize();
        while (BestLoop::reading()) {
            BestLoop::logic();
            usleep(1000);
        }
        BestLoop::logic();
        BestLoop::draw();
        return save(argv[2], "best") ? 0 : 1;
    }
    if (argc != 4 && argc != 6) {
        std::cerr << "usage: brakmoor-screenshots SCRIPT.json GAME_STEP OUTDIR [FIRST COUNT]\n"
                     "       brakmoor-screenshots --best OUTDIR\n";
        return 2;
    }
    const std::string outdir = argv[3];
    const long gamestep = std::strtol(argv[2], nullptr, 10);
    const long first = argc == 6 ? std::strtol(argv[4], nullptr, 10) : 0;
    const long count = argc == 6 ? std::strtol(argv[5], nullptr, 10) : 0;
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
    TitleLoop::selected = 1;
    TitleLoop::draw();
    ok = ok && save(outdir, "canvas-title-exit", 1);
    for (frame = 0; frame < storypages - 1; ++frame) {
        StartingLoop::draw();
        ok = ok && save(outdir, "canvas-story-" + std::to_string(frame), 1);
    }
    frame = storypages - 1;
    StartingLoop::draw();
    ok = ok && save(outdir, "story");

    for (std::size_t n = 0; n < games.size(); ++n) {
        const ScriptGame& g = games[n];
        start_game(g.seed, g.other_count0, script_smell(n));
        for (std::size_t i = 0; i < g.steps.size(); ++i) {
            step_game(g.steps[i]);
            if (n != 0)
                continue;
            if (long(i) == gamestep) {
                GameLoop::draw();
                ok = ok && save(outdir, "game");
            }
            const long frame = long(i) - first;
            if (frame >= 0 && frame < count && frame % stepsperframe == 0) {
                char name[32];
                std::snprintf(name, sizeof name, "anim-%04ld", frame / stepsperframe);
                GameLoop::draw();
                ok = ok && save(outdir, name, 2);
            }
        }
    }
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);  // the screen announces itself
    (void)quiet;
    GameOverLoop::initialize();
    GameOverLoop::draw();
    ok = ok && save(outdir, "gameover");
    deathbymurder = true;  // the recorded game is lost by shrinking
    GameOverLoop::draw();
    ok = ok && save(outdir, "canvas-gameover-murder", 1);
    return ok ? 0 : 1;
}
