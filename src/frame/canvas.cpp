// The canvas and the tile sheet handles, tile drawing, and the loading of the
// sheet: the file is read once into memory and its layout checked there
// (bmpcheck.h) before the library reads the same bytes.
#include "frame/canvas.h"

#include "frame/bmpcheck.h"
#include "frame/datafile.h"

#include <allegro.h>
#include <algorithm>
#include <cstring>

BITMAP* buffer = nullptr;
BITMAP* tilemap = nullptr;

namespace {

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
