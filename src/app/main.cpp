// SPDX-License-Identifier: GPL-3.0-or-later
// The process entry: the command line, start-up, the intro once, then the
// fixed cycle of screens until the player leaves from the title screen, or
// the one recorded game --play shows.
#include "frame/flags.h"
#include "frame/loop.h"
#include "frame/music.h"
#include "app/startup.h"
#include "platform/options.h"
#include "platform/savefile.h"
#include "platform/settings.h"
#include "screens/best.h"
#include "screens/bestscreen.h"
#include "screens/game.h"
#include "screens/gameover.h"
#include "screens/intro.h"
#include "screens/replay.h"
#include "screens/runner.h"
#include "screens/script.h"
#include "screens/title.h"

#include <allegro.h>
#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv)
{
    const CommandLine cl = parse_command_line(argc, argv);
    // A faulty command line wins over help and version: the usage goes to standard error with
    // status 2, not to standard output with status 0.
    if (!cl.error.empty()) {
        std::fprintf(stderr, "brakmoor: %s\n%s", cl.error.c_str(), usage().c_str());
        return 2;
    }
    if (cl.help || cl.version) {
        std::fputs(cl.help ? usage().c_str() : "brakmoor " BRAKMOOR_VERSION "\n", stdout);
        return 0;
    }
    if (cl.best)
        return print_best();
    // The recording is read before init, so one that cannot be read ends the run with status 2
    // before any display opens.
    if (!cl.play.empty()) {
        try {
            playback = read_replay(cl.play);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "brakmoor: %s\n", e.what());
            return 2;
        }
    }
    int status = 1;
    Settled settled;
    const std::string failure = init(cl.choices, settled, status);
    if (!failure.empty()) {
        // Status 2 is a choice this desktop cannot give, so the usage follows the message; with
        // status 1 the message stands alone.
        std::fprintf(stderr, "%s\n%s", failure.c_str(), status == 2 ? usage().c_str() : "");
        return status;
    }
    // What a game killed while it wrote left behind.
    sweep_settings(settingsdir());
    sweep_replays(replaydir());
    if (!cl.play.empty()) {
        playmusic();
        loop<PlaybackLoop>();
        const std::string unplayed = PlaybackLoop::unplayed();
        if (!unplayed.empty())
            std::fprintf(stderr, "brakmoor: %s: %s\n", shown_whole(cl.play).c_str(), unplayed.c_str());
        // The closing screen needs a lost game and a viewer who did not escape; the exit status is
        // 0 either way, even after the line about `unplayed`.
        if (dead && !PlaybackLoop::escaped())
            loop<PlaybackOverLoop>();
        return 0;
    }
    loop<IntroLoop>();
    playmusic();
    for (;;) {
        loop<TitleLoop>();
        if (quit)
            return 0;
        if (TitleLoop::best) {
            show_best();
            continue;
        }
        loop<StartingLoop>();
        if (settled.record)
            loop<RecordedGameLoop>();
        else
            loop<GameLoop>();
        // A game abandoned with Esc skips the game-over screen and goes straight back to the
        // title.
        if (!leave)
            loop<GameOverLoop>();
    }
}
// Allegro's macro must follow main: on some platforms it supplies the real entry point.
END_OF_MAIN()
