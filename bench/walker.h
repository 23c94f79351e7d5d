// SPDX-License-Identifier: GPL-3.0-or-later
// The bench walker: the player inside the measured runs (the probe game's
// frames, the played board, the memory run).  It walks along the empire's
// edge planting forks, one fresh key press every other logic step, with
// random numbers of its own, never the game's.
//
// It is not the playing bot of tools/bot: that one plans a run of presses
// against next turn's strikes, which would put its own cost into the frames
// being measured, and it is deterministic, while the measured runs want games
// that differ with the walker's seed.  This one costs four neighbour looks a
// step.
#pragma once

#include "headless/session.h"

#include <cstdint>

// The keys to hold during the next logic step of the running game (never Esc).
Keys walker_keys();
// Reseeds the walker's own generator and forgets its previous press.
void reset_walker(std::uint32_t seed);
