// SPDX-License-Identifier: GPL-3.0-or-later
// The heap's size as the soak and the tests watch it, whichever allocator
// runs: glibc's, or a sanitizer's in its place.
#pragma once

#include <cstddef>

// Heap bytes in use: the sanitizer's own count when one runs, glibc's otherwise.
std::size_t live_heap_bytes();
