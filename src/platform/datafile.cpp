// SPDX-License-Identifier: GPL-3.0-or-later
// Bounded, single reads of the data files, scripts and the settings file, and
// why one was refused.  A path is opened once and only that descriptor is
// trusted: what it names may change at any moment, into a FIFO that would
// block, a device that never ends, or a sparse giant.
#include "platform/datafile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool regular_within(const struct stat& st, std::size_t limit)
{
    return S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= limit;
}

// Reads to the end into `b`: 0, EFBIG past `limit` bytes, or the read's
// errno.  The size fstat gave is only a hint, since the file may grow, and
// files under /proc report none.
int read_all(int fd, std::size_t hint, std::size_t limit, Bytes& b)
{
    b.resize(hint + 1);  // one byte more, to see the end
    std::size_t got = 0;
    for (;;) {
        if (got == b.size()) {
            if (got > limit)
                return EFBIG;
            b.resize(std::min(2 * got, limit + 1));
        }
        const ssize_t n = read(fd, b.data() + got, b.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit)
        return EFBIG;
    b.resize(got);
    return 0;
}

FileRead fault(FileRead::Fault why, int error = 0)
{
    FileRead r;
    r.fault = why;
    r.error = error;
    return r;
}

}  // namespace

FileRead read_within(const char* path, std::size_t limit)
{
    using Fault = FileRead::Fault;
    struct stat st;
    if (stat(path, &st) != 0)
        return errno == ENOENT ? fault(Fault::missing) : fault(Fault::cannot, errno);
    if (S_ISDIR(st.st_mode))
        return fault(Fault::directory);
    if (!S_ISREG(st.st_mode))
        return fault(Fault::special);
    if (!regular_within(st, limit))
        return fault(Fault::toolarge);
    // O_NONBLOCK: the path may have become a FIFO since, whose open would wait for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fault(Fault::cannot, errno);
    FileRead r;
    try {
        if (fstat(fd, &st) != 0)
            r = fault(Fault::cannot, errno);
        else if (!regular_within(st, limit))
            r = fault(Fault::changed);
        else if (const int error = read_all(fd, static_cast<std::size_t>(st.st_size), limit, r.bytes))
            r = error == EFBIG ? fault(Fault::changed) : fault(Fault::cannot, error);
    } catch (const std::bad_alloc&) {
        r = fault(Fault::cannot, ENOMEM);  // no room for the file
    }
    close(fd);
    return r;
}

std::optional<Bytes> read_datafile(const char* path, std::size_t limit)
{
    FileRead r = read_within(path, limit);
    if (r.fault != FileRead::Fault::none)
        return std::nullopt;
    return std::move(r.bytes);
}
