// SPDX-License-Identifier: GPL-3.0-or-later
// The bot's play: each logic step it reads the playfield and picks the keys,
// planting forks on the empire's border beside the enemies that come near and
// keeping the player off any cell a swordsman will strike in the next turn.
#pragma once

#include "headless/session.h"

// The keys for the next logic step of the running game.  Deterministic: it
// reads only the game's state and never draws from the game's random numbers.
Keys bot_keys();
