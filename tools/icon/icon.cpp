// brakmoor-icon: cuts one tile out of the tile sheet and writes it, scaled up
// by whole pixels and centred on a transparent square, as an RGBA PNG for the
// desktop icon.  The sheet's mask colour becomes transparent.
#include <allegro.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int tilesize = 7;       // tile edge in the sheet
constexpr int tilemapwidth = 20;  // tiles per row of the sheet
constexpr int storedblockmax = 65535;  // the most bytes one stored deflate block holds
constexpr std::uint32_t crcpolynomial = 0xedb88320u;  // PNG's CRC-32, reflected
constexpr std::uint32_t adlermodulus = 65521;         // zlib's Adler-32

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t n)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? crcpolynomial ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i)
        c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void chunk(Bytes& png, const char* type, const Bytes& data)
{
    put32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

// A zlib stream of stored (uncompressed) blocks: no compression library
// needed, and the package's own compression shrinks it anyway.
Bytes zlib_stored(const Bytes& raw)
{
    Bytes z{0x78, 0x01};
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(storedblockmax, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % adlermodulus;
        b = (b + a) % adlermodulus;
    }
    put32(z, (b << 16) | a);
    return z;
}

// rgba holds size*size pixels, four bytes each.
Bytes png_rgba(int size, const Bytes& rgba)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    put32(header, size);
    put32(header, size);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, no interlace
    chunk(png, "IHDR", header);
    Bytes raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgba.begin() + y * size * 4, rgba.begin() + (y + 1) * size * 4);
    }
    chunk(png, "IDAT", zlib_stored(raw));
    chunk(png, "IEND", {});
    return png;
}

int fail(const std::string& why)
{
    std::fprintf(stderr, "brakmoor-icon: %s\n", why.c_str());
    return 1;
}

// A whole decimal number, or -1 for anything else.
int number(const char* text)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return (*text && !*end && n >= 0 && n <= 100000) ? static_cast<int>(n) : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return fail("usage: brakmoor-icon SHEET.bmp TILECODE SIZE OUT.png");
    const char* sheetpath = argv[1];
    const int code = number(argv[2]);
    const int size = number(argv[3]);
    const char* outpath = argv[4];
    if (code < 0)
        return fail(std::string("not a tile code: ") + argv[2]);
    if (size < tilesize)
        return fail("an icon must be at least " + std::to_string(tilesize) + " pixels wide");

    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return fail("the Allegro library did not start");
    set_color_depth(32);
    BITMAP* sheet = load_bitmap(sheetpath, nullptr);
    if (!sheet)
        return fail(std::string("cannot read the tile sheet ") + sheetpath);
    const int sx = (code % tilemapwidth) * tilesize;
    const int sy = (code / tilemapwidth) * tilesize;
    if (sx + tilesize > sheet->w || sy + tilesize > sheet->h)
        return fail("tile " + std::to_string(code) + " lies outside the " + std::to_string(sheet->w) +
                    "x" + std::to_string(sheet->h) + " sheet");

    const int scale = size / tilesize;
    const int offset = (size - scale * tilesize) / 2;
    Bytes rgba(static_cast<std::size_t>(size) * size * 4, 0);  // transparent black
    bool visible = false;
    for (int ty = 0; ty < tilesize; ++ty)
        for (int tx = 0; tx < tilesize; ++tx) {
            const int c = getpixel(sheet, sx + tx, sy + ty);
            if (c == bitmap_mask_color(sheet))
                continue;
            visible = true;
            for (int y = 0; y < scale; ++y)
                for (int x = 0; x < scale; ++x) {
                    const std::size_t at =
                        (static_cast<std::size_t>(offset + ty * scale + y) * size + offset + tx * scale + x) * 4;
                    rgba[at] = static_cast<std::uint8_t>(getr(c));
                    rgba[at + 1] = static_cast<std::uint8_t>(getg(c));
                    rgba[at + 2] = static_cast<std::uint8_t>(getb(c));
                    rgba[at + 3] = 255;
                }
        }
    if (!visible)
        return fail("tile " + std::to_string(code) + " is all mask colour: the icon would be empty");

    const Bytes png = png_rgba(size, rgba);
    std::FILE* out = std::fopen(outpath, "wb");
    if (!out)
        return fail(std::string("cannot write ") + outpath);
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    if (std::fclose(out) != 0 || !written)
        return fail(std::string("cannot write ") + outpath);
    return 0;
}
