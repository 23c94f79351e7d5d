// The process entry: start-up, the intro once, then the fixed cycle of
// screens until the player leaves from the title screen.
#include "frame/flags.h"
#include "frame/loop.h"
#include "frame/music.h"
#include "frame/startup.h"
#include "screens/game.h"
#include "screens/gameover.h"
#include "screens/intro.h"
#include "screens/title.h"

#include <allegro.h>
#include <cstdio>

int main(int, char**)
{
    const std::string failure = init();
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    loop<IntroLoop>();
    playmusic();
    for (;;) {
        loop<TitleLoop>();
        if (quit)
            return 0;
        loop<StartingLoop>();
        loop<GameLoop>();
        if (!leave)
            loop<GameOverLoop>();
    }
}
END_OF_MAIN()
