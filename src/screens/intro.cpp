// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's card "Vornhale presents" and the story pages.
#include "screens/intro.h"

#include "frame/canvas.h"
#include "frame/flags.h"
#include "screens/game.h"

#include <allegro.h>

// Runs two screens that share `titletimer` and `finishedtitle`: a card that ends by time, click or
// key, and a story that moves one page per key press. `frame` is the story's position; logic
// advances it and draw uses it to index the page table.
int frame = 0;

namespace {

// The test is `titletimer > introsteps`, so an untouched card ends on step 61.
constexpr int introsteps = 60;  // the card ends by itself after this many steps
constexpr int storyguard = 10;  // keys are not taken until titletimer passes this
constexpr int lastpage = storypages - 1;

// The story's pages; tests/story_lines.cpp draws them for the end-to-end
// tests, which tell the pages apart on the screen by them.
struct Page {
    // Only the first `count` entries are filled; the rest have a null `text`, so readers must stop
    // at `count`.
    StoryLine lines[4];
    int count;
};

static_assert(shrinklimit == 10, "the last story page names the loss's number of carcasses");
const Page pages[storypages] = {
    {{{"i was so alone", 2, 50}}, 1},
    {{{"in my death", 4, 50}}, 1},
    {{{"i dreamt of", 4, 50}, {"an empire", 44, 60}}, 2},
    {{{"of companions in", 4, 50}, {"blood", 44, 60}}, 2},
    {{{"skewered on steel", 4, 50}, {"prongs", 44, 60}}, 2},
    {{{"which i place on", 4, 50}, {"my borders", 44, 60}}, 2},
    {{{"should my empire", 4, 50},
      {"diminish in size", 24, 60},
      {"by 10 carcasses", 24, 70},
      {"all will be lost", 24, 80}},
     4},
};

}  // namespace

std::vector<StoryLine> storylines(int page)
{
    // Copies the used lines by pointer range. `page` is not checked, so the caller must keep it in
    // range.
    return {pages[page].lines, pages[page].lines + pages[page].count};
}

void IntroLoop::initialize()
{
    escpressed = true;
    speed_count = 0;
    titletimer = 0;
    finishedtitle = false;
    other_count = 0;
}

bool IntroLoop::quitcondition() { return finishedtitle; }

void IntroLoop::logic()
{
    ++titletimer;
    if (titletimer > introsteps || (mouse_b & 1) || keypressed()) {
        position_mouse(400, 200);
        finishedtitle = true;
    }
}

void IntroLoop::draw()
{
    clear_to_color(buffer, makecol(0, 0, 0));
    textout_ex(buffer, font, "Vornhale presents", 4, 50, makecol(100, 100, 100), makecol(0, 0, 0));
}

void StartingLoop::initialize()
{
    escpressed = true;
    frame = 0;
    // Drops keys left in the buffer from before, such as the one that ended the card, so they
    // cannot turn the first page.
    clear_keybuf();
    finishedtitle = false;
}

bool StartingLoop::quitcondition() { return finishedtitle; }

void StartingLoop::logic()
{
    ++titletimer;
    if (titletimer > storyguard && keypressed()) {
        // Ending at `lastpage` instead of counting on keeps `frame` a valid index for draw.
        if (frame >= lastpage || key[KEY_ESC])
            finishedtitle = true;
        else
            ++frame;
    }
    // Emptied on every step, so a key pressed during the guard is lost, not saved up, and keys
    // arriving together turn one page.
    clear_keybuf();
}

void StartingLoop::draw()
{
    clear_to_color(buffer, makecol(0, 0, 0));
    const Page& page = pages[frame];
    for (int i = 0; i < page.count; ++i)
        textout_ex(buffer, font, page.lines[i].text, page.lines[i].x, page.lines[i].y,
                   makecol(100, 100, 100), makecol(0, 0, 0));
}
