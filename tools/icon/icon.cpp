// SPDX-License-Identifier: GPL-3.0-or-later
// brakmoor-icon: cuts one tile out of the tile sheet and writes it, scaled up
// by whole pixels and centred on a transparent square, as an RGBA PNG for the
// desktop icon, written with libpng, or as C++ arrays (OUT.inc) for the
// game's window icon.  The sheet's mask colour becomes transparent.  The
// sheet goes through the game's own reader and layout check; its pixels are
// read from its bytes, without the game's library, since a build for another
// machine runs this tool on the machine that builds.
#include "frame/bmpcheck.h"
#include "frame/canvas.h"
#include "platform/wholenumber.h"

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t maskcolour = 0xff00ff;  // the sheet's transparent magenta

// Writes size*size RGBA pixels (four bytes each) as a PNG at the strongest
// zlib compression; false when the file cannot be written.
bool write_png(const char* path, int size, const Bytes& rgba)
{
    std::FILE* out = std::fopen(path, "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(size);
    for (int y = 0; y < size; ++y)
        rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * size * 4);
    bool written = false;
    // libpng reports its errors by a longjmp back here, so nothing owning is
    // made inside.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, Z_BEST_COMPRESSION);
        png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && written;
}

// The icon as C++ source: `windowicon` in the layout of X's _NET_WM_ICON
// (width, height, then one ARGB value per pixel) and `windowiconxpm`, the same
// picture as XPM data for the older window-manager hints.
std::string source_arrays(int size, const Bytes& rgba, const std::string& from)
{
    std::string argb, xpmrows;
    std::map<std::uint32_t, char> keys;  // RGB colour to XPM character
    std::string xpmcolours = "    \". c None\",\n";
    for (int y = 0; y < size; ++y) {
        std::string row;
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            const std::uint32_t rgb = (p[0] << 16) | (p[1] << 8) | p[2];
            char value[16];
            std::snprintf(value, sizeof value, "0x%08x,", (static_cast<std::uint32_t>(p[3]) << 24) | rgb);
            argb += (x % 8 ? " " : "\n    ") + std::string(value);
            if (!p[3]) {
                row += '.';
                continue;
            }
            if (!keys.count(rgb)) {
                const char key = static_cast<char>('a' + keys.size());
                keys[rgb] = key;
                char line[40];
                std::snprintf(line, sizeof line, "    \"%c c #%06x\",\n", key, rgb);
                xpmcolours += line;
            }
            row += keys[rgb];
        }
        xpmrows += "    \"" + row + "\",\n";
    }
    return "// Made by brakmoor-icon from " + from + ": do not edit.\n" +
           "static const unsigned long windowicon[] = {" + std::to_string(size) + ", " + std::to_string(size) + "," +
           argb + "\n};\n" + "static const char* windowiconxpm[] = {\n    \"" + std::to_string(size) + " " +
           std::to_string(size) + " " + std::to_string(keys.size() + 1) + " 1\",\n" + xpmcolours + xpmrows + "};\n";
}

// Writes `text` to `path`; false when the file cannot be written.
bool write_text(const char* path, const std::string& text)
{
    std::FILE* out = std::fopen(path, "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

bool endswith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

int fail(const std::string& why)
{
    std::fprintf(stderr, "brakmoor-icon: %s\n", why.c_str());
    return 1;
}

// A whole decimal number up to 100000, or -1 for anything else.
int number(const char* text)
{
    return static_cast<int>(whole_number(text, 0, 100000).value_or(-1));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return fail("usage: brakmoor-icon SHEET.bmp TILECODE SIZE OUT.png|OUT.inc");
    const char* sheetpath = argv[1];
    const int code = number(argv[2]);
    const int size = number(argv[3]);
    const char* outpath = argv[4];
    if (code < 0)
        return fail(std::string("not a tile code: ") + argv[2]);
    if (size < tilesize)
        return fail("an icon must be at least " + std::to_string(tilesize) + " pixels wide");

    const std::optional<Bytes> sheet = read_datafile(sheetpath, tilemapmaxbytes);
    if (!sheet || !usable_sheet(*sheet))
        return fail(std::string("cannot read the tile sheet ") + sheetpath);
    const SheetSize sheetsize = sheet_size(*sheet);
    const int sx = (code % tilemapwidth) * tilesize;
    const int sy = (code / tilemapwidth) * tilesize;
    if (sx + tilesize > sheetsize.width || sy + tilesize > sheetsize.height)
        return fail("tile " + std::to_string(code) + " lies outside the " + std::to_string(sheetsize.width) +
                    "x" + std::to_string(sheetsize.height) + " sheet");

    const int scale = size / tilesize;
    const int offset = (size - scale * tilesize) / 2;
    Bytes rgba(static_cast<std::size_t>(size) * size * 4, 0);  // transparent black
    bool visible = false;
    for (int ty = 0; ty < tilesize; ++ty)
        for (int tx = 0; tx < tilesize; ++tx) {
            const std::uint32_t c = sheet_rgb(*sheet, sx + tx, sy + ty);
            if (c == maskcolour)
                continue;
            visible = true;
            for (int y = 0; y < scale; ++y)
                for (int x = 0; x < scale; ++x) {
                    const std::size_t at =
                        (static_cast<std::size_t>(offset + ty * scale + y) * size + offset + tx * scale + x) * 4;
                    rgba[at] = static_cast<std::uint8_t>(c >> 16);
                    rgba[at + 1] = static_cast<std::uint8_t>(c >> 8);
                    rgba[at + 2] = static_cast<std::uint8_t>(c);
                    rgba[at + 3] = 255;
                }
        }
    if (!visible)
        return fail("tile " + std::to_string(code) + " is all mask colour: the icon would be empty");

    const bool written =
        endswith(outpath, ".inc")
            ? write_text(outpath, source_arrays(size, rgba, "tile " + std::to_string(code) + " of the tile sheet"))
            : write_png(outpath, size, rgba);
    if (!written)
        return fail(std::string("cannot write ") + outpath);
    return 0;
}
