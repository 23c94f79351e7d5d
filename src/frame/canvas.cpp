// The canvas and the tile sheet handles, tile drawing, and the loading of the
// sheet: the file is read once into memory and its layout checked there
// before the library reads the same bytes, since its reader trusts the header
// and breaks on damaged files.
#include "frame/canvas.h"

#include "frame/datafile.h"

#include <allegro.h>
#include <algorithm>
#include <cstdint>
#include <cstring>

BITMAP* buffer = nullptr;
BITMAP* tilemap = nullptr;

namespace {

constexpr int sheetminwidth = 140;   // 20 tiles of 7 pixels
constexpr int sheetminheight = 84;   // rows 0 to 11: the highest code drawn is 221
constexpr int sheetmaxedge = 4096;   // far beyond any sheet, well inside the library's sizes
constexpr std::uint32_t fileheadersize = 14;
constexpr std::uint32_t infoheadersize = 40;  // BITMAPINFOHEADER, the only one accepted
constexpr std::uint32_t paletteentrysize = 4;
static_assert(tilemapmaxbytes == fileheadersize + infoheadersize + std::size_t{sheetmaxedge} * sheetmaxedge * 4,
              "the largest sheet the check accepts fits the bound");

// True for an uncompressed BMP of 1, 4, 8, 24 or 32 bits per pixel with a
// plain info header, a palette exactly where the pixels' depth needs one,
// at least 140x84 pixels, and every pixel row inside the file.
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

// A read-only PACKFILE over bytes in memory, for the library's BMP reader.
struct MemoryFile {
    const Bytes& b;
    std::size_t at;
    std::size_t left() const { return b.size() - at; }
};

MemoryFile& memory(void* f) { return *static_cast<MemoryFile*>(f); }

const PACKFILE_VTABLE memoryfile = {
    [](void*) { return 0; },
    [](void* f) { return memory(f).left() ? int{memory(f).b[memory(f).at++]} : EOF; },
    [](int c, void* f) {
        MemoryFile& m = memory(f);
        return m.at && m.b[m.at - 1] == static_cast<unsigned char>(c) ? int{m.b[--m.at]} : EOF;
    },
    [](void* p, long n, void* f) {
        MemoryFile& m = memory(f);
        const std::size_t got = std::min(m.left(), static_cast<std::size_t>(std::max(n, 0L)));
        std::memcpy(p, m.b.data() + m.at, got);
        m.at += got;
        return static_cast<long>(got);
    },
    [](int, void*) { return EOF; },
    [](const void*, long, void*) { return 0L; },
    [](void* f, int offset) {  // forward only, from the current position
        MemoryFile& m = memory(f);
        if (offset < 0 || static_cast<std::size_t>(offset) > m.left())
            return -1;
        m.at += static_cast<std::size_t>(offset);
        return 0;
    },
    [](void* f) { return memory(f).left() ? 0 : 1; },
    [](void*) { return 0; },
};

}  // namespace

bool load_tilemap(const char* path)
{
    const std::optional<Bytes> bytes = read_datafile(path, tilemapmaxbytes);
    tilemap = nullptr;
    return bytes && load_tilemap_bytes(*bytes);
}

bool load_tilemap_bytes(const Bytes& bytes)
{
    tilemap = nullptr;
    if (!usable_sheet(bytes))
        return false;
    MemoryFile m{bytes, 0};
    if (PACKFILE* f = pack_fopen_vtable(&memoryfile, &m)) {
        tilemap = load_bmp_pf(f, nullptr);
        pack_fclose(f);
    }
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
