// The canvas and the tile sheet handles, tile drawing, and the loading of the
// sheet, which checks the file's layout itself before the library reads it:
// the library's reader trusts the header and breaks on damaged files.
#include "frame/canvas.h"

#include <allegro.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

BITMAP* buffer = nullptr;
BITMAP* tilemap = nullptr;

namespace {

constexpr int sheetminwidth = 140;   // 20 tiles of 7 pixels
constexpr int sheetminheight = 84;   // rows 0 to 11: the highest code drawn is 221
constexpr int sheetmaxedge = 4096;   // far beyond any sheet, well inside the library's sizes
constexpr std::uint32_t fileheadersize = 14;
constexpr std::uint32_t infoheadersize = 40;  // BITMAPINFOHEADER, the only one accepted
constexpr std::uint32_t paletteentrysize = 4;

std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

// True for an uncompressed BMP of 1, 4, 8, 24 or 32 bits per pixel with a
// plain info header, a palette exactly where the pixels' depth needs one,
// at least 140x84 pixels, and every pixel row inside the file.
bool usable_sheet_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < fileheadersize + infoheadersize || b[0] != 'B' || b[1] != 'M')
        return false;
    const std::uint32_t pixels = le(b, 10, 4);
    const std::uint32_t headersize = le(b, 14, 4);
    const auto width = static_cast<std::int32_t>(le(b, 18, 4));
    const auto height = static_cast<std::int32_t>(le(b, 22, 4));  // bottom-up rows only
    const std::uint32_t planes = le(b, 26, 2);
    const std::uint32_t bits = le(b, 28, 2);
    const std::uint32_t compression = le(b, 30, 4);
    const std::uint32_t coloursused = le(b, 46, 4);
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

}  // namespace

bool load_tilemap(const char* path)
{
    tilemap = usable_sheet_file(path) ? load_bitmap(path, nullptr) : nullptr;
    return tilemap != nullptr;
}

void drawtile(int x, int y, int c) { drawtile(buffer, x, y, c); }

void mdrawtile(int x, int y, int c) { mdrawtile(buffer, x, y, c); }

void drawtile(BITMAP* dest, int x, int y, int c)
{
    if (!tilemap)
        return;  // never draw from a sheet that failed to load
    blit(tilemap, dest, (c % tilemapwidth) * tilesize, (c / tilemapwidth) * tilesize,
         x * tilesize + xmarginl, y * tilesize + ymargint, tilesize, tilesize);
}

void mdrawtile(BITMAP* dest, int x, int y, int c)
{
    if (!tilemap)
        return;
    masked_blit(tilemap, dest, (c % tilemapwidth) * tilesize, (c / tilemapwidth) * tilesize,
                x * tilesize + xmarginl, y * tilesize + ymargint, tilesize, tilesize);
}
