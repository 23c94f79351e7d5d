// SPDX-License-Identifier: GPL-3.0-or-later
// The live heap from the allocator that is in use.
#include "headless/heap.h"

#include <dlfcn.h>
#include <malloc.h>

std::size_t live_heap_bytes()
{
    // Under a sanitizer glibc's counts read 0: its allocator is not in use.
    using Count = std::size_t (*)();
    static const Count sanitizer =
        reinterpret_cast<Count>(dlsym(RTLD_DEFAULT, "__sanitizer_get_current_allocated_bytes"));
    if (sanitizer)
        return sanitizer();
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
