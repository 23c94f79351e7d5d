// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the tile sheet from its text source: a palette of one-character
// colours and 7x7 tiles named by their code.  Writes an uncompressed 24-bit
// BMP, 20 tiles to a row, unused squares in the mask colour.
// Usage: tilegen SOURCE OUTPUT.  A damaged source stops it with "file:line: why".
#include "frame/canvas.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads the text source line by line, paints each tile into one flat array of pixels and turns
// that array into a BMP held in memory. Source hands out the lines and counts them, so an error
// raised through its fail names the line last read. The palette fills up as reading goes on, so a
// colour must be defined above the first tile that uses it. The output is opened only once the
// whole source has parsed, so a damaged source leaves an existing sheet as it was.
constexpr int sheetrows = 12;  // the highest code drawn, 221, lies in row 11
constexpr int sheetwidth = tilesize * tilemapwidth;
constexpr int sheetheight = tilesize * sheetrows;
constexpr int codecount = tilemapwidth * sheetrows;
static_assert(tilesize == 7, "the messages on a short tile say 7");

struct Colour {
    int r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};
constexpr Colour maskcolour{255, 0, 255};

// The type main catches to print its text and return 1; the text already names the file, so main
// adds just the tool's name.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Source {
public:
    explicit Source(const std::string& path) : path_(path), in_(path)
    {
        if (!in_)
            throw Failure(path + ": cannot open the tile source");
    }
    // The next line with its comment removed; false at the end of the file.
    bool next(std::string& line)
    {
        if (!std::getline(in_, line))
            return false;
        ++number_;
        const auto hash = line.find('#');
        // A '#' starts a comment wherever it stands, even inside a tile row, so it cannot serve as
        // a colour's character.
        if (hash != std::string::npos)
            line.erase(hash);
        // Blanks left at the end would count towards the width of a tile row, and a file with CRLF
        // line ends would leave a '\r' on each line.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        return true;
    }
    // Being noreturn, it lets callers go on after a failed check without a return of their own.
    [[noreturn]] void fail(const std::string& why) const
    {
        throw Failure(path_ + ":" + std::to_string(number_) + ": " + why);
    }

private:
    std::string path_;
    std::ifstream in_;
    int number_ = 0;
};

using Tile = std::array<std::array<Colour, tilesize>, tilesize>;

// Takes the next word of the line and accepts it only if all of it is a number from lo to hi. For
// "12x" stoi stops after 2 of 3 characters, so the word is refused; a missing word has its own
// message.
int number(Source& src, std::istringstream& words, const char* what, int lo, int hi)
{
    std::string word;
    if (!(words >> word))
        src.fail(std::string("missing ") + what);
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used);
    } catch (const std::exception&) {
        // Reached when stoi finds no digits or the value overflows an int. The word is not empty
        // here, so a length of 0 cannot match and the test below reports it.
        used = 0;
    }
    if (used != word.size() || value < lo || value > hi)
        src.fail(std::string(what) + " '" + word + "' is not a number from " + std::to_string(lo) +
                 " to " + std::to_string(hi));
    return value;
}

std::vector<Colour> parse(const std::string& path)
{
    Source src(path);
    std::map<char, Colour> palette;
    // Pixels are stored row by row from the top, sheetwidth to a row.
    std::vector<Colour> sheet(sheetwidth * sheetheight, maskcolour);
    std::vector<bool> seen(codecount, false);
    std::string line;
    while (src.next(line)) {
        std::istringstream words(line);
        std::string keyword;
        // Blank and comment lines are skipped only between entries. Inside a tile the rows are
        // read directly, so a blank line there is a row of 0 characters and an error.
        if (!(words >> keyword))
            continue;
        if (keyword == "colour") {
            std::string symbol;
            if (!(words >> symbol) || symbol.size() != 1)
                src.fail("a colour needs one character, then red, green and blue");
            if (palette.count(symbol[0]))
                src.fail(std::string("colour '") + symbol + "' is defined twice");
            const int r = number(src, words, "red", 0, 255);
            const int g = number(src, words, "green", 0, 255);
            const int b = number(src, words, "blue", 0, 255);
            palette[symbol[0]] = Colour{r, g, b};
        } else if (keyword == "tile") {
            const int code = number(src, words, "tile code", 0, codecount - 1);
            std::string kind, name;
            // A word that is missing leaves its string empty, which the two checks below turn into
            // a message.
            words >> kind >> name;
            if (kind != "opaque" && kind != "masked")
                src.fail("tile " + std::to_string(code) + " must be 'opaque' or 'masked'");
            if (name.empty())
                src.fail("tile " + std::to_string(code) + " has no name");
            if (seen[code])
                src.fail("tile " + std::to_string(code) + " is drawn twice");
            seen[code] = true;
            Tile tile;
            bool shows_ground = false;
            for (int y = 0; y < tilesize; ++y) {
                // The rows are taken from the same source as the outer loop's lines, so that loop
                // carries on after the tile's last row.
                if (!src.next(line))
                    src.fail("tile " + std::to_string(code) + " ends after " + std::to_string(y) +
                             " of its 7 rows");
                // Rows may be indented; the trailing blanks are already gone.
                const auto start = line.find_first_not_of(" \t");
                const std::string row = start == std::string::npos ? "" : line.substr(start);
                if (static_cast<int>(row.size()) != tilesize)
                    src.fail("tile " + std::to_string(code) + " row " + std::to_string(y + 1) +
                             " has " + std::to_string(row.size()) +
                             " characters, a row needs 7");
                for (int x = 0; x < tilesize; ++x) {
                    const auto it = palette.find(row[x]);
                    if (it == palette.end())
                        src.fail(std::string("character '") + row[x] + "' in tile " +
                                 std::to_string(code) + " is not in the palette");
                    // The mask is recognised by its value, so any palette character may stand for
                    // it.
                    if (it->second == maskcolour) {
                        if (kind == "opaque")
                            src.fail("opaque tile " + std::to_string(code) +
                                     " holds the mask colour, which would show as pink");
                        shows_ground = true;
                    }
                    tile[y][x] = it->second;
                }
            }
            if (kind == "masked" && !shows_ground)
                src.fail("masked tile " + std::to_string(code) +
                         " has no mask colour, so it would hide the ground");
            // The code counts squares from the top left, along each row. With 20 tiles to a row,
            // code 221 is column 1 of row 11, so its corner is at x 7, y 77.
            const int x0 = (code % tilemapwidth) * tilesize, y0 = (code / tilemapwidth) * tilesize;
            for (int y = 0; y < tilesize; ++y)
                for (int x = 0; x < tilesize; ++x)
                    sheet[(y0 + y) * sheetwidth + x0 + x] = tile[y][x];
        } else {
            src.fail("unknown keyword '" + keyword + "' (expected 'colour' or 'tile')");
        }
    }
    return sheet;
}

// Writes the low byte first, the order BMP needs, whatever the machine's own: 300 (0x012c) gives
// 2c 01.
void put16(std::string& out, int v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

// The low half goes first, so 0x01020304 comes out as 04 03 02 01.
void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// BITMAPFILEHEADER + BITMAPINFOHEADER, rows bottom-up in blue-green-red order.
std::string bmp(const std::vector<Colour>& sheet)
{
    constexpr int headers = 14 + 40;
    // BMP rows are padded to a multiple of four bytes: a width of 140 gives 420 and needs no
    // padding, while 147 would give 441, rounded up to 444.
    constexpr int rowbytes = (sheetwidth * 3 + 3) / 4 * 4;
    constexpr int pixelbytes = rowbytes * sheetheight;
    std::string out;
    out += "BM";
    put32(out, headers + pixelbytes);
    put32(out, 0);
    // The offset of the pixels from the start of the file, 54, right after both headers.
    put32(out, headers);
    put32(out, 40);
    put32(out, sheetwidth);
    // A positive height tells readers that the bottom row comes first, so it has to agree with the
    // loop below.
    put32(out, sheetheight);
    put16(out, 1);   // planes
    put16(out, 24);  // bits per pixel
    put32(out, 0);   // no compression
    put32(out, pixelbytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = sheetheight - 1; y >= 0; --y) {
        for (int x = 0; x < sheetwidth; ++x) {
            const Colour& c = sheet[y * sheetwidth + x];
            out += static_cast<char>(c.b);
            out += static_cast<char>(c.g);
            out += static_cast<char>(c.r);
        }
        out.append(rowbytes - sheetwidth * 3, '\0');
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tilegen SOURCE OUTPUT\n");
        return 2;
    }
    try {
        const std::string data = bmp(parse(argv[1]));
        // Binary mode keeps a pixel byte equal to '\n' from being translated on systems that do
        // so. A stream that failed to open also fails the write below, so one check covers both.
        std::ofstream out(argv[2], std::ios::binary);
        if (!(out << data))
            throw Failure(std::string(argv[2]) + ": cannot write the tile sheet");
    } catch (const Failure& e) {
        std::fprintf(stderr, "tilegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
