// SPDX-License-Identifier: GPL-3.0-or-later
// Keys of the player's choice: each of the game's own keys (the arrows,
// pause, mute) may have one more key that acts as it, named in the settings
// file.  The game's own keys keep working, so no choice can lock a player
// out; a chosen key is laid onto the key state the screens read, as the
// gamepad's are, so a recording holds the same steps whichever key made them.
#pragma once

#include <optional>
#include <string>

// The game's keys a player may add one to, in the order the settings list them.
enum class GameKey { up, down, left, right, pause, mute };
constexpr int gamekeys = 6;

// The settings file's entry that names the key chosen for `k`: "key_up"...
const char* key_entry(GameKey k);

// The keys a name may give, as a warning says: a letter, a digit, a key of
// the keypad, an arrow.
extern const char* const keynames;
// The scancode the key name `name` gives ("a" to "z", "0" to "9", "pad0" to
// "pad9", "pad/", "pad*", "padenter", "up", "down", "left", "right"), or none.
std::optional<int> key_named(const std::string& name);
// The name of the key with scancode `scancode`, as key_named reads it; empty
// for a key no name gives.
std::string key_name(int scancode);

// Makes the key `scancode` act as the game's key `k` too.  False, changing
// nothing, with why in `why`, when it is already one of the game's own keys
// for something else (Esc, Space, P, Pause, M, another arrow) or already
// chosen for another of them.
bool choose_key(GameKey k, int scancode, std::string& why);
// No key chosen any more.
void forget_chosen_keys();
// The game's own key (KEY_UP, KEY_P, KEY_M...) that the key `scancode` was
// chosen for, or 0.  Safe from the library's input thread.
int chosen_key_for(int scancode);
// From the library's low-level keyboard callback: holds the arrow that the
// chosen key `scancode` stands for while it is down, and lets it go when it
// is up, never over the keyboard's or the pad's own hold of that arrow.
void lay_chosen_key(int scancode, bool press);
