// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the data files: each is read once, through one descriptor and up to
// a bound, so the layout checks and the library's loaders see the same bytes;
// and the little-endian cursor those checks read them with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

using Bytes = std::vector<unsigned char>;

// The whole of the regular file at `path`, if it holds at most `limit` bytes.
// Nothing when the path is missing, is not a regular file (a directory, FIFO
// or device, refused without blocking on it), holds more, or a read fails.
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
