// SPDX-License-Identifier: GPL-3.0-or-later
// The background music: one XM module, loaded at start-up, started once after
// the intro and fed by the screen loop.  Without sound the game runs silent.
#pragma once

#include "platform/datafile.h"

struct DUH;
struct AL_DUH_PLAYER;

extern DUH* music;           // the module from "xm/bg.xm"; null if it failed to load
extern AL_DUH_PLAYER* dplay; // the running player; null when stopped or unavailable

// Sound system and module, at start-up.  Reports a sound failure once, goes on.
void init_sound();
// Loads the module at `path` into `music`, reading the file once.  False, with
// `music` null, when the file is missing, is not a regular file of at most
// xm::maxfilesize bytes, cannot be read, or is not a module the player can use.
bool load_music(const char* path);
// The same for a module's bytes already in memory.
bool load_music_bytes(const Bytes& bytes);
// Starts the module from its beginning (mono, 11025 Hz), stopping any player first.
void playmusic();
// Stops the player, if any.
void stopmusic();
// The music's level from now on, `percent` of the module's own (0 to
// maxvolume), and whether it is muted.  Set through the player's volume, so
// that muted the module plays on unheard.  At the full level, unmuted, the
// player is left as playmusic starts it.
void set_music_level(int percent);
void set_music_muted(bool muted);
bool music_muted();
