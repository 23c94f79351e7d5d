// SPDX-License-Identifier: GPL-3.0-or-later
// The soak's checks: the rules' invariants between logic steps, and the
// program's resident memory (its heap: headless/heap.h), which must stay
// flat from game to game.
#pragma once

#include <string>

// Empty while the invariants hold, else what is broken.  `lastkills` is the
// score after the previous step of the same game.
std::string broken_invariant(unsigned int lastkills);

// Resident memory of the process, in KiB.
long resident_kib();
