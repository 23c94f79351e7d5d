// SPDX-License-Identifier: GPL-3.0-or-later
// Bounded, single reads of the data files.  A path is opened once and only
// that descriptor is trusted: what it names may change at any moment, into a
// FIFO that would block, a device that never ends, or a sparse giant.
#include "platform/datafile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool regular_within(const struct stat& st, std::size_t limit)
{
    return S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= limit;
}

// Reads to the end, failing past `limit` bytes: the size fstat gave is only a
// hint, since the file may grow, and files under /proc report none.
std::optional<Bytes> read_all(int fd, std::size_t hint, std::size_t limit)
{
    Bytes b(hint + 1);  // one byte more, to see the end
    std::size_t got = 0;
    for (;;) {
        if (got == b.size()) {
            if (got > limit)
                return std::nullopt;
            b.resize(std::min(2 * got, limit + 1));
        }
        const ssize_t n = read(fd, b.data() + got, b.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit)
        return std::nullopt;
    b.resize(got);
    return b;
}

}  // namespace

std::optional<Bytes> read_datafile(const char* path, std::size_t limit)
{
    // Refused before the open where possible: opening some devices acts on them.
    struct stat st;
    if (stat(path, &st) != 0 || !regular_within(st, limit))
        return std::nullopt;
    // O_NONBLOCK: the path may have become a FIFO since, whose open would wait for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<Bytes> bytes;
    try {
        if (fstat(fd, &st) == 0 && regular_within(st, limit))
            bytes = read_all(fd, static_cast<std::size_t>(st.st_size), limit);
    } catch (const std::bad_alloc&) {
        // no room for the file: refused like any other that cannot be read
    }
    close(fd);
    return bytes;
}
