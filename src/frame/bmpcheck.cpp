// SPDX-License-Identifier: GPL-3.0-or-later
// The tile sheet's layout check: the BMP headers, the palette's place and
// the pixel rows, against the sizes the game draws from; and its pixels.
#include "frame/bmpcheck.h"

#include "frame/canvas.h"

#include <cstdint>

namespace {

constexpr int sheetminwidth = 140;   // 20 tiles of 7 pixels
constexpr int sheetminheight = 84;   // rows 0 to 11: the highest code drawn is 221
constexpr int sheetmaxedge = 4096;   // far beyond any sheet, well inside the library's sizes
constexpr std::uint32_t fileheadersize = 14;
constexpr std::uint32_t infoheadersize = 40;  // BITMAPINFOHEADER, the only one accepted
constexpr std::uint32_t paletteentrysize = 4;
static_assert(tilemapmaxbytes == fileheadersize + infoheadersize + std::size_t{sheetmaxedge} * sheetmaxedge * 4,
              "the largest sheet the check accepts fits the bound");

}  // namespace

bool usable_sheet(const Bytes& b)
{
    const ByteReader r(b);
    if (!r.has(0, fileheadersize + infoheadersize) || b[0] != 'B' || b[1] != 'M')
        return false;
    const std::uint32_t pixels = r.u(10, 4);
    const std::uint32_t headersize = r.u(14, 4);
    const auto width = static_cast<std::int32_t>(r.u(18, 4));
    const auto height = static_cast<std::int32_t>(r.u(22, 4));  // bottom-up rows only
    const std::uint32_t planes = r.u(26, 2);
    const std::uint32_t bits = r.u(28, 2);
    const std::uint32_t compression = r.u(30, 4);
    const std::uint32_t coloursused = r.u(46, 4);
    if (headersize != infoheadersize || planes != 1 || compression != 0)
        return false;
    if (width < sheetminwidth || width > sheetmaxedge || height < sheetminheight || height > sheetmaxedge)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    const std::uint32_t maxcolours = bits <= 8 ? 1u << bits : 0;
    const std::uint32_t colours = coloursused ? coloursused : maxcolours;
    if (colours > maxcolours)
        return false;
    // The library takes the palette's length from where the pixels begin.
    if (pixels != fileheadersize + infoheadersize + colours * paletteentrysize)
        return false;
    const std::uint64_t rowbytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    return pixels + rowbytes * static_cast<std::uint64_t>(height) <= b.size();
}

SheetSize sheet_size(const Bytes& b)
{
    const ByteReader r(b);
    return {static_cast<int>(r.u(18, 4)), static_cast<int>(r.u(22, 4))};
}

std::uint32_t sheet_rgb(const Bytes& b, int x, int y)
{
    const ByteReader r(b);
    const std::uint32_t bits = r.u(28, 2);
    const SheetSize size = sheet_size(b);
    const std::uint64_t rowbytes = (static_cast<std::uint64_t>(size.width) * bits + 31) / 32 * 4;
    const std::uint64_t row = r.u(10, 4) + rowbytes * static_cast<std::uint64_t>(size.height - 1 - y);  // bottom-up
    // Colours are stored blue, green, red, in the palette and in the pixels.
    const auto bgr = [&](std::uint64_t at) { return r.u(at, 1) | r.u(at + 1, 1) << 8 | r.u(at + 2, 1) << 16; };
    if (bits >= 24)
        return bgr(row + static_cast<std::uint64_t>(x) * (bits / 8));
    const std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;  // the leftmost pixel in the high bits
    const std::uint32_t index = r.u(row + bit / 8, 1) >> (8 - bits - bit % 8) & ((1u << bits) - 1);
    const std::uint32_t colours = r.u(46, 4) ? r.u(46, 4) : 1u << bits;
    if (index >= colours)
        return 0;
    // The library keeps a palette in six bits a channel and widens them back
    // to eight by repeating the top two.
    const std::uint32_t c = bgr(fileheadersize + infoheadersize + index * paletteentrysize);
    const auto six = [&](int shift) {
        const std::uint32_t v = (c >> shift & 0xff) >> 2;
        return (v << 2 | v >> 4) << shift;
    };
    return six(16) | six(8) | six(0);
}
