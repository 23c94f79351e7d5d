// SPDX-License-Identifier: GPL-3.0-or-later
// The game-over screen: "GAMEOVER" on standard output, the summary of the
// lost game and its reason, and the end on a key once the first second,
// whose keys are thrown away, has passed.
#include "screens/gameover.h"

#include "frame/canvas.h"
#include "frame/flags.h"
#include "screens/gamedraw.h"

#include <allegro.h>
#include <cstdio>

namespace {

constexpr int guardsteps = tickspersecond;  // keys are thrown away for the first second

}  // namespace

void GameOverLoop::initialize()
{
    std::fputs("GAMEOVER", stdout);
    std::fflush(stdout);
    escpressed = true;
    speed_count = 0;
    titletimer = 0;
    finishedtitle = false;
    other_count = 0;
    clear_keybuf();
}

bool GameOverLoop::quitcondition() { return finishedtitle; }

void GameOverLoop::logic()
{
    ++titletimer;
    if (titletimer > guardsteps && keypressed())
        finishedtitle = true;
    clear_keybuf();
}

void GameOverLoop::draw()
{
    const int white = makecol(255, 255, 255);
    clear_to_color(buffer, makecol(0, 0, 0));
    textout_ex(buffer, font, "game over", 4, 10, makecol(100, 100, 100), makecol(0, 0, 0));
    scorelines(30, 75, 24);
    textout_ex(buffer, font, "Reason", 4, 54, white, -1);
    if (deathbymurder) {
        textout_ex(buffer, font, "murdered by soldier", 10, 64, white, -1);
    } else {
        textout_ex(buffer, font, "empire decreased", 10, 64, white, -1);
        textout_ex(buffer, font, "10 bodies from", 10, 74, white, -1);
        textout_ex(buffer, font, "max", 10, 84, white, -1);
    }
}
