// The one loop that runs every screen: logic at the timer's fixed rate, drawing
// and presenting as often as the machine allows.  It never sleeps.
#pragma once

#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/music.h"
#include "frame/shutdown.h"

#include <allegro.h>
#include <aldumb.h>

// Runs screen T (a class of four static operations) from initialize until its
// quit condition holds.  Steps owed when it becomes true still all run, and the
// screen is drawn and presented once more.  An exit request ends the program
// before the screen starts and between two passes.
template <typename T>
void loop()
{
    leave_if_requested();
    T::initialize();
    while (!T::quitcondition()) {
        leave_if_requested();
        al_poll_duh(dplay);
        while (speed_count > 0) {
            poll_mouse();
            T::logic();
            --speed_count;
        }
        T::draw();
        stretch_blit(buffer, screen, 0, 0, screenwidth, screenheight, 0, 0,
                     screenwidth * 4, screenheight * 4);
    }
}
