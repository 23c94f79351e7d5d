// Background music through DUMB's Allegro glue.  Every failure here leaves
// the game silent, never stopped.
#include "frame/music.h"

#include <allegro.h>
#include <aldumb.h>
#include <cstdlib>

DUH* music = nullptr;
AL_DUH_PLAYER* dplay = nullptr;

void init_sound()
{
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0)
        allegro_message("Error initialising sound system\n%s\n", allegro_error);
    atexit(dumb_exit);
    set_mixer_quality(0);
    dumb_register_stdfiles();
    music = dumb_load_xm_quick("xm/bg.xm");
}

void stopmusic()
{
    if (dplay) {
        al_stop_duh(dplay);
        dplay = nullptr;
    }
}

void playmusic()
{
    stopmusic();
    dplay = al_start_duh(music, 1, 0, 1.0f, 4096, 11025);
}
