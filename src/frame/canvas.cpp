// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas and the tile sheet handles, tile drawing, and the loading of the
// sheet: the file is read once into memory, its layout checked there and its
// pixels read from it (bmpcheck.h).  The library's own BMP reader is not
// used: it breaks on damaged files, and reads 32-bit pixels in the machine's
// byte order, which swaps their colours on a big-endian one.
#include "frame/canvas.h"

#include "frame/bmpcheck.h"
#include "platform/datafile.h"

#include <allegro.h>
#include <cstdint>

BITMAP* buffer = nullptr;
BITMAP* tilemap = nullptr;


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
    const SheetSize size = sheet_size(bytes);
    tilemap = create_bitmap(size.width, size.height);
    if (!tilemap)
        return false;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const std::uint32_t c = sheet_rgb(bytes, x, y);
            putpixel(tilemap, x, y, makecol(c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff));
        }
    return true;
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
