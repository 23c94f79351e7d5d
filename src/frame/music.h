// SPDX-License-Identifier: GPL-3.0-or-later
// The background music: one XM module, loaded at start-up, started once after
// the intro and fed by the screen loop.  Without sound the game runs silent.
// Pausing, resuming, muting and unmuting fade the music out or in over
// musicfadems, so that none of them clicks.
#pragma once

#include "platform/datafile.h"

struct DUH;

extern DUH* music;  // the module from "xm/bg.xm"; null if it failed to load

constexpr int musicfadems = 20;  // a fade's length, in milliseconds of the output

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
// From the screen loop, every pass: renders the next stretch of the module
// when the player wants one, and halts a player whose pause has faded out.
void poll_music();
// Paused, the music fades out and then stands where it was; resumed, it goes
// on from there and fades in.  Kept for a player started later, too.
void pause_music(bool paused);
// The music's level from now on, `percent` of the module's own (0 to
// maxvolume), and whether it is muted.  The level is rendered into the
// module's samples from the next stretch on; muted, the music fades out and
// the module plays on unheard.  At the full level, unmuted and not paused,
// the samples heard are those the module renders.
void set_music_level(int percent);
void set_music_muted(bool muted);
bool music_muted();
