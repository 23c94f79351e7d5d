// The canvas and the tile sheet handles, and tile drawing.
#include "frame/canvas.h"

#include <allegro.h>

BITMAP* buffer = nullptr;
BITMAP* tilemap = nullptr;

bool load_tilemap(const char* path)
{
    tilemap = load_bitmap(path, nullptr);
    return tilemap != nullptr;
}

void drawtile(int x, int y, int c)
{
    if (!tilemap)
        return;  // never draw from a sheet that failed to load
    blit(tilemap, buffer, (c % tilemapwidth) * tilesize, (c / tilemapwidth) * tilesize,
         x * tilesize + xmarginl, y * tilesize + ymargint, tilesize, tilesize);
}

void mdrawtile(int x, int y, int c)
{
    if (!tilemap)
        return;
    masked_blit(tilemap, buffer, (c % tilemapwidth) * tilesize, (c / tilemapwidth) * tilesize,
                x * tilesize + xmarginl, y * tilesize + ymargint, tilesize, tilesize);
}
