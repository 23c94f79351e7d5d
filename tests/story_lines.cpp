// SPDX-License-Identifier: GPL-3.0-or-later
// brakmoor-story-lines: draws each story page as the game does and prints,
// a page a line, what the end-to-end tests read off a screenshot to tell the
// pages apart: for the text rows at canvas rows 50, 60, 70 and 80, where the
// glyphs begin and how many character cells they span ("x0:cells"), or "none".
#include "frame/canvas.h"
#include "headless/setup.h"
#include "screens/intro.h"

#include <allegro.h>
#include <iostream>
#include <string>

namespace {

// The non-black extent of canvas rows y to y+7, as the tests' text_line reads it.
std::string text_line(int y)
{
    const int black = makecol(0, 0, 0);
    int x0 = -1, x1 = -1;
    for (int x = 0; x < buffer->w; ++x)
        for (int row = y; row < y + 8; ++row)
            if (getpixel(buffer, x, row) != black) {
                if (x0 < 0)
                    x0 = x;
                x1 = x;
            }
    if (x0 < 0)
        return "none";
    return std::to_string(x0) + ":" + std::to_string((x1 - x0 + 8) / 8);
}

}  // namespace

int main()
{
    headless_allegro();
    for (frame = 0; frame < storypages; ++frame) {
        StartingLoop::draw();
        std::cout << text_line(50) << " " << text_line(60) << " " << text_line(70) << " " << text_line(80) << "\n";
    }
    return std::cout.good() ? 0 : 1;
}
