// SPDX-License-Identifier: GPL-3.0-or-later
// Background music through DUMB's Allegro glue.  Every failure here leaves
// the game silent, never stopped.  The module is read once into memory and
// its layout checked there (xmcheck.h) before DUMB reads the same bytes.
#include "frame/music.h"

#include "platform/datafile.h"
#include "frame/xmcheck.h"
#include "frame/xmlayout.h"
#include "platform/options.h"

#include <allegro.h>
#include <aldumb.h>
#include <cstdlib>

DUH* music = nullptr;
AL_DUH_PLAYER* dplay = nullptr;

namespace {

int levelpercent = maxvolume;
bool levelmuted = false;

// The factor the player's samples are rendered with.
float gain() { return levelmuted ? 0.0f : static_cast<float>(levelpercent) / maxvolume; }

}  // namespace

void init_sound()
{
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0)
        allegro_message("Error initialising sound system\n%s\n", allegro_error);
    atexit(dumb_exit);
    set_mixer_quality(0);
    dumb_register_stdfiles();
    load_music("xm/bg.xm");
}

bool load_music(const char* path)
{
    const std::optional<Bytes> bytes = read_datafile(path, xm::maxfilesize);
    music = nullptr;
    return bytes && load_music_bytes(*bytes);
}

bool load_music_bytes(const Bytes& bytes)
{
    music = nullptr;
    if (!usable_module(bytes))
        return false;
    DUMBFILE* f = dumbfile_open_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    if (f) {
        music = dumb_read_xm_quick(f);
        dumbfile_close(f);
    }
    return music != nullptr;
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
    if (dplay && gain() != 1.0f)
        al_duh_set_volume(dplay, gain());
}

void set_music_level(int percent)
{
    levelpercent = percent;
    if (dplay)
        al_duh_set_volume(dplay, gain());
}

void set_music_muted(bool muted)
{
    levelmuted = muted;
    if (dplay)
        al_duh_set_volume(dplay, gain());
}

bool music_muted() { return levelmuted; }
