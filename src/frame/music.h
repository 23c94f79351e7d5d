// The background music: one XM module, loaded at start-up, started once after
// the intro and fed by the screen loop.  Without sound the game runs silent.
#pragma once

struct DUH;
struct AL_DUH_PLAYER;

extern DUH* music;           // the module from "xm/bg.xm"; null if it failed to load
extern AL_DUH_PLAYER* dplay; // the running player; null when stopped or unavailable

// Sound system and module, at start-up.  Reports a sound failure once, goes on.
void init_sound();
// Loads the module at `path` into `music`.  False, with `music` null, when the
// file is missing or is not a module the player can use.
bool load_music(const char* path);
// Starts the module from its beginning (mono, 11025 Hz), stopping any player first.
void playmusic();
// Stops the player, if any.
void stopmusic();
