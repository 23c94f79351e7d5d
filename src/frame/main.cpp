// The process entry: the command line, start-up, the intro once, then the
// fixed cycle of screens until the player leaves from the title screen.
#include "frame/flags.h"
#include "frame/loop.h"
#include "frame/music.h"
#include "frame/options.h"
#include "frame/startup.h"
#include "screens/game.h"
#include "screens/gameover.h"
#include "screens/intro.h"
#include "screens/title.h"

#include <allegro.h>
#include <cstdio>

int main(int argc, char** argv)
{
    const CommandLine cl = parse_command_line(argc, argv);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "brakmoor: %s\n%s", cl.error.c_str(), usage().c_str());
        return 2;
    }
    if (cl.help || cl.version) {
        std::fputs(cl.help ? usage().c_str() : "brakmoor " BRAKMOOR_VERSION "\n", stdout);
        return 0;
    }
    int status = 1;
    const std::string failure = init(cl.choices, status);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n%s", failure.c_str(), status == 2 ? usage().c_str() : "");
        return status;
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
