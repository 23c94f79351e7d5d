// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the data files, scripts and the settings file: each is read once,
// through one descriptor and up to a bound, so the layout checks and the
// library's loaders see the same bytes, and a refusal says why; and the
// little-endian cursor those checks read them with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

using Bytes = std::vector<unsigned char>;

// What a bounded read of one file found: the file, or why there is none.
struct FileRead {
    enum class Fault {
        none,       // `bytes` holds the whole file
        missing,    // nothing is at the path (a dangling link included)
        directory,  // the path names a directory
        special,    // nor a regular file: a FIFO, a device or a socket
        toolarge,   // a regular file of more than the bound
        cannot,     // looking it up, opening or reading it failed with `error`; ENOMEM: no room for it
        changed,    // it was no longer a regular file within the bound once opened, or grew past it
    };
    Fault fault = Fault::none;
    int error = 0;
    Bytes bytes;
};

// The whole of the regular file at `path`, if it holds at most `limit` bytes:
// looked up first, so that what is no such file is refused without opening
// it (opening a FIFO would wait, opening a device may act on it), then read
// through one descriptor that is checked again.
FileRead read_within(const char* path, std::size_t limit);
// The bytes of read_within, or nothing whatever its fault.
std::optional<Bytes> read_datafile(const char* path, std::size_t limit);

// Little-endian fields of a byte sequence; `has` says whether a range lies inside it.
class ByteReader {
public:
    explicit ByteReader(const Bytes& b) : b(b) {}
    bool has(std::size_t at, std::size_t n) const { return at <= b.size() && n <= b.size() - at; }
    // The `bytes`-byte unsigned field at `at`, which must lie inside.
    std::uint32_t u(std::size_t at, int bytes) const
    {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | b[at + i];
        return v;
    }
    const Bytes& b;
};
