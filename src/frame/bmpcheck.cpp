// The tile sheet's layout check: the BMP headers, the palette's place and
// the pixel rows, against the sizes the game draws from.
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
