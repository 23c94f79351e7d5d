// The soak's checks: the rules' invariants between logic steps, and the
// program's memory, which must stay flat from game to game.
#pragma once

#include <cstddef>
#include <string>

// Empty while the invariants hold, else what is broken.  `lastkills` is the
// score after the previous step of the same game.
std::string broken_invariant(unsigned int lastkills);

// Heap bytes in use: the sanitizer's own count when one runs, glibc's otherwise.
std::size_t live_heap_bytes();
// Resident memory of the process, in KiB.
long resident_kib();
