// SPDX-License-Identifier: GPL-3.0-or-later
// The title menu: the choice between Start and Exit on the arrows, taken
// with Space, Esc to leave, B for the best games, and its picture.  The
// latches make every key act on a fresh press only.
#include "screens/title.h"

#include "frame/canvas.h"
#include "frame/flags.h"

#include <allegro.h>

bool TitleLoop::begin = false;
int TitleLoop::selected = 0;
bool TitleLoop::upheld = false;
bool TitleLoop::downheld = false;
bool TitleLoop::spaceheld = true;
bool TitleLoop::best = false;
bool TitleLoop::bheld = true;

namespace {

// With two items either arrow simply moves to the other one.
void toggle_on_press(bool down, bool& held)
{
    if (down) {
        if (!held) {
            TitleLoop::selected = (TitleLoop::selected + 1) % 2;
            held = true;
        }
    } else {
        held = false;
    }
}

void item(const char* text, int y, bool highlighted)
{
    if (highlighted)
        textout_ex(buffer, font, text, 59, y, makecol(100, 100, 100), makecol(255, 255, 255));
    else
        textout_ex(buffer, font, text, 59, y, makecol(255, 255, 255), makecol(0, 0, 0));
}

}  // namespace

void TitleLoop::initialize()
{
    begin = false;
    selected = 0;
    upheld = true;
    downheld = true;
    spaceheld = true;
    best = false;
    bheld = true;
    escpressed = true;
}

bool TitleLoop::quitcondition() { return quit || begin || best; }

void TitleLoop::logic()
{
    if (key[KEY_ESC] && !escpressed)
        quit = true;
    escpressed = key[KEY_ESC];
    toggle_on_press(key[KEY_UP], upheld);
    toggle_on_press(key[KEY_DOWN], downheld);
    if (key[KEY_SPACE]) {
        if (!spaceheld) {
            if (selected == 0)
                begin = true;
            else
                quit = true;
        }
    } else {
        spaceheld = false;
    }
    best = best || (key[KEY_B] && !bheld && !begin && !quit);
    bheld = key[KEY_B];
}

void TitleLoop::draw()
{
    clear_to_color(buffer, makecol(255, 0, 0));
    textout_ex(buffer, font, "Brakmoor", 8, 45, makecol(240, 126, 114), makecol(0, 0, 0));
    item("Start", 60, selected == 0);
    item("Exit", 82, selected == 1);
}
