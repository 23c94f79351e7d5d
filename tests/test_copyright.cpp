// SPDX-License-Identifier: GPL-3.0-or-later
// The licence debian/copyright gives each binary test input against what the
// input is made of: one drawn from the tile sheet or the music (both
// CC-BY-SA) must carry their licence, and one made otherwise must not.  What
// an input is made of is read from its contents, not from a list.  And each
// source file's SPDX line against the licence debian/copyright gives it.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string whole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tile sheet's size.
constexpr int sheet_w = 140, sheet_h = 84;

std::uint32_t le(const std::string& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The colours a BMP file holds at each position of the sheet's area (-1 where
// it has none), read leniently: a damaged file gives what it holds until it
// breaks off.  Uncompressed 1 to 32 bits, RLE8 and RLE4.
std::vector<std::int32_t> bmp_colours(const std::string& b)
{
    std::vector<std::int32_t> out(sheet_w * sheet_h, -1);
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0 || le(b, 14, 4) < 40)
        return out;
    const std::uint64_t offset = le(b, 10, 4), palette_at = 14 + std::uint64_t{le(b, 14, 4)};
    const std::int64_t width = static_cast<std::int32_t>(le(b, 18, 4));
    const std::int64_t signed_height = static_cast<std::int32_t>(le(b, 22, 4));
    const int bits = le(b, 28, 2);
    const std::uint32_t compression = le(b, 30, 4);
    const std::int64_t height = signed_height < 0 ? -signed_height : signed_height;
    std::vector<std::int32_t> palette;
    if (bits <= 8)
        for (std::uint64_t at = palette_at; at + 4 <= std::min<std::uint64_t>(offset, b.size()) && palette.size() < 256u;
             at += 4)
            palette.push_back(static_cast<std::int32_t>(le(b, at, 3)));
    // Row r of the file's data, x along it.
    auto put = [&](std::int64_t r, std::int64_t x, std::int32_t colour) {
        const std::int64_t y = signed_height < 0 ? r : height - 1 - r;
        if (x >= 0 && x < sheet_w && y >= 0 && y < sheet_h && x < width)
            out[y * sheet_w + x] = colour;
    };
    auto indexed = [&](unsigned index) { return index < palette.size() ? palette[index] : -1; };
    if (compression == 0 || (compression == 3 && bits == 32)) {
        if (width <= 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
            return out;
        const std::int64_t stride = (width * bits + 31) / 32 * 4;
        const std::int64_t first = signed_height < 0 ? 0 : std::max<std::int64_t>(0, height - sheet_h);
        for (std::int64_t r = first; r < height && r < first + sheet_h; ++r)
            for (std::int64_t x = 0; x < std::min<std::int64_t>(width, sheet_w); ++x) {
                if (r > static_cast<std::int64_t>(b.size()) / stride)
                    return out;
                const std::uint64_t at = offset + static_cast<std::uint64_t>(r * stride + x * bits / 8);
                if (at + (bits + 7) / 8 > b.size())
                    return out;
                const unsigned byte = static_cast<unsigned char>(b[at]);
                if (bits < 8)
                    put(r, x, indexed(byte >> (8 - bits - x * bits % 8) & ((1u << bits) - 1)));
                else if (bits == 8)
                    put(r, x, indexed(byte));
                else
                    put(r, x, static_cast<std::int32_t>(le(b, at, 3)));
            }
    } else if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4)) {
        auto pixel = [&](unsigned value, std::int64_t i) {
            return bits == 8 ? value : (i % 2 ? value & 15 : value >> 4);
        };
        std::int64_t r = 0, x = 0;
        for (std::uint64_t at = offset; at < b.size() && b.size() - at >= 2;) {
            const unsigned n = static_cast<unsigned char>(b[at]), v = static_cast<unsigned char>(b[at + 1]);
            at += 2;
            if (n > 0) {
                for (unsigned i = 0; i < n; ++i)
                    put(r, x++, indexed(pixel(v, i)));
            } else if (v == 0) {
                ++r;
                x = 0;
            } else if (v == 1) {
                break;
            } else if (v == 2) {
                if (b.size() - at < 2)
                    break;
                x += static_cast<unsigned char>(b[at]);
                r += static_cast<unsigned char>(b[at + 1]);
                at += 2;
            } else {
                const std::size_t bytes = bits == 8 ? v : (v + 1) / 2;
                for (unsigned i = 0; i < v && at + i / (bits == 8 ? 1 : 2) < b.size(); ++i)
                    put(r, x++, indexed(pixel(static_cast<unsigned char>(b[at + i / (bits == 8 ? 1 : 2)]), i)));
                at += (bytes + 1) / 2 * 2;
            }
        }
    }
    return out;
}

// A picture drawn from the sheet, in its colours or others: most of the
// sheet's edges (neighbours of different colours) are there, and most of
// the picture's edges are the sheet's, at least a tile's worth of them.
bool drawn_from_sheet(const std::vector<std::int32_t>& sheet, const std::string& file)
{
    const std::vector<std::int32_t> colours = bmp_colours(file);
    int sheet_edges = 0, file_edges = 0, both = 0;
    for (int y = 0; y < sheet_h; ++y)
        for (int x = 0; x < sheet_w; ++x)
            for (const int next : {x + 1 < sheet_w ? y * sheet_w + x + 1 : -1,
                                   y + 1 < sheet_h ? (y + 1) * sheet_w + x : -1}) {
                const int here = y * sheet_w + x;
                if (next < 0 || colours[here] < 0 || colours[next] < 0)
                    continue;
                const bool in_sheet = sheet[here] != sheet[next], in_file = colours[here] != colours[next];
                sheet_edges += in_sheet;
                file_edges += in_file;
                both += in_sheet && in_file;
            }
    return both >= 7 * 7 && 2 * both > sheet_edges && 2 * both > file_edges;
}

// A copy or damaged copy of another file: most of its bytes, and at least
// 256 of them, lie in runs of 32 bytes or more that the other file holds.
// Runs of one repeated byte say nothing and are passed over.
constexpr std::size_t run = 32;
bool copied_from(const std::string& source, const std::string& file)
{
    auto telling = [](std::string_view w) { return w.find_first_not_of(w[0]) != std::string_view::npos; };
    std::unordered_set<std::string_view> runs;
    for (std::size_t i = 0; i + run <= source.size(); ++i)
        if (telling(std::string_view(source).substr(i, run)))
            runs.insert(std::string_view(source).substr(i, run));
    std::vector<bool> covered(file.size());
    for (std::size_t i = 0; i + run <= file.size(); ++i) {
        const std::string_view w = std::string_view(file).substr(i, run);
        if (telling(w) && runs.count(w))
            std::fill(covered.begin() + i, covered.begin() + i + run, true);
    }
    const auto n = static_cast<std::size_t>(std::count(covered.begin(), covered.end(), true));
    return n >= 256 && 2 * n > file.size();
}

// debian/copyright's licence of a path: the last paragraph whose Files
// patterns match it (* matches any characters, / included).
std::string licence_of(const std::string& copyright, const std::string& path)
{
    std::string licence, files, field, line;
    std::istringstream in(copyright + "\n\n");
    std::string paragraph_licence;
    while (std::getline(in, line)) {
        if (line.empty()) {
            std::istringstream patterns(files);
            for (std::string p; patterns >> p;)
                if (fnmatch(p.c_str(), path.c_str(), 0) == 0)
                    licence = paragraph_licence;
            files.clear();
            paragraph_licence.clear();
            field.clear();
        } else if (line[0] == ' ' || line[0] == '\t') {
            if (field == "Files")
                files += " " + line;
        } else {
            const std::size_t colon = line.find(':');
            field = line.substr(0, colon);
            std::istringstream value(colon == std::string::npos ? "" : line.substr(colon + 1));
            if (field == "Files")
                files = value.str();
            else if (field == "License")
                value >> paragraph_licence;
        }
    }
    return licence;
}

struct Fixture {
    std::string path;  // from the source tree's root
    std::string bytes;
    std::string made_from;  // empty: nothing of the CC-BY-SA data
};

// Every binary file under tests/, with what it is made from: the sheet or
// the music, or another input made from them.
std::vector<Fixture> fixtures()
{
    const fs::path root = SOURCE_DIR;
    std::vector<Fixture> all;
    for (const auto& entry : fs::recursive_directory_iterator(root / "tests"))
        if (entry.is_regular_file()) {
            std::string bytes = whole(entry.path());
            if (bytes.find('\0') != std::string::npos)
                all.push_back({entry.path().lexically_relative(root).string(), std::move(bytes), ""});
        }
    std::sort(all.begin(), all.end(), [](const Fixture& a, const Fixture& b) { return a.path < b.path; });
    const std::string sheet_file = whole(root / "bmp/tilemap.bmp");
    const std::vector<std::int32_t> sheet = bmp_colours(sheet_file);
    std::map<std::string, std::string> sources{{"bmp/tilemap.bmp", sheet_file},
                                               {"xm/bg.xm", whole(root / "xm/bg.xm")}};
    for (Fixture& f : all)
        if (drawn_from_sheet(sheet, f.bytes))
            f.made_from = "bmp/tilemap.bmp";
    for (bool more = true; more;) {
        more = false;
        for (Fixture& f : all)
            for (auto s = sources.begin(); f.made_from.empty() && s != sources.end(); ++s)
                if (copied_from(s->second, f.bytes)) {
                    f.made_from = s->first;
                    more = true;
                }
        for (const Fixture& f : all)
            if (!f.made_from.empty())
                sources.emplace(f.path, f.bytes);
    }
    return all;
}

}  // namespace

TEST(Copyright, EveryBinaryTestInputCarriesTheLicenceOfWhatItIsMadeFrom)
{
    const fs::path copyright = fs::path(SOURCE_DIR) / "debian/copyright";
    if (!fs::exists(copyright))
        GTEST_SKIP() << "no debian/copyright: an upstream tarball leaves the packaging out";
    const std::string text = whole(copyright);
    const std::vector<Fixture> all = fixtures();
    ASSERT_FALSE(all.empty());
    int derived = 0;
    for (const Fixture& f : all) {
        const std::string licence = licence_of(text, f.path);
        if (!f.made_from.empty()) {
            ++derived;
            EXPECT_EQ(licence, "CC-BY-SA-4.0") << f.path << " is made from " << f.made_from;
        } else {
            EXPECT_NE(licence, "CC-BY-SA-4.0") << f.path << " holds nothing of the tile sheet or the music";
            EXPECT_NE(licence, "") << f.path << " has no licence";
        }
    }
    // The fuzzer's seeds include the sheet in other encodings.
    EXPECT_GT(derived, 0);
}

// What the check above counts as made from the sheet or the music, and what
// not: small changes keep a picture or a file the sheet's or the music's.
TEST(Copyright, InputsMadeFromTheDataAreToldFromOthers)
{
    const std::string sheet_file = whole(fs::path(SOURCE_DIR) / "bmp/tilemap.bmp");
    const std::string music = whole(fs::path(SOURCE_DIR) / "xm/bg.xm");
    const std::vector<std::int32_t> sheet = bmp_colours(sheet_file);
    ASSERT_EQ(std::count(sheet.begin(), sheet.end(), -1), 0) << "the sheet itself does not read";
    // The sheet as 24-bit rows, bottom up, from colours at each position.
    auto bmp24 = [](const std::vector<std::int32_t>& colours, int w, int h) {
        const int stride = (w * 3 + 3) / 4 * 4;
        std::string b(54 + stride * h, '\0');
        auto put = [&](std::size_t at, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                b[at + i] = static_cast<char>(v >> (8 * i));
        };
        b[0] = 'B', b[1] = 'M';
        put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4), put(26, 1, 2), put(28, 24, 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(54 + (h - 1 - y) * stride + 3 * x, colours[y * sheet_w + x], 3);
        return b;
    };
    std::vector<std::int32_t> recoloured = sheet, blank(sheet.size(), 0x203040), noise(sheet.size());
    for (std::int32_t& c : recoloured)
        c ^= 0x0f3f0f;  // every colour another, the drawing the same
    std::uint32_t seed = 1;
    for (std::int32_t& c : noise)
        c = static_cast<std::int32_t>((seed = seed * 1664525u + 1013904223u) >> 8);
    std::string middle = music.substr(music.size() / 2, 4096);
    const struct {
        const char* what;
        std::string bytes;
        bool sheet, music;
    } cases[] = {
        {"the sheet", sheet_file, true, false},
        {"the sheet rewritten", bmp24(sheet, sheet_w, sheet_h), true, false},
        {"the sheet in other colours", bmp24(recoloured, sheet_w, sheet_h), true, false},
        {"the sheet's top left quarter", bmp24(sheet, sheet_w / 2, sheet_h / 2), true, false},
        {"a picture of one colour", bmp24(blank, sheet_w, sheet_h), false, false},
        {"a picture of noise", bmp24(noise, sheet_w, sheet_h), false, false},
        {"the music", music, false, true},
        {"4 KiB of the music inside 1 KiB of other bytes", std::string(512, 'x') + middle + std::string(512, 'y'),
         false, true},
        {"the music's first 200 bytes inside 1 KiB of other bytes", music.substr(0, 200) + std::string(1024, 'z'),
         false, false},
        {"the music with each byte changed", [&] {
             std::string b = music;
             for (char& c : b)
                 c = static_cast<char>(c + 1);
             return b;
         }(), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawn_from_sheet(sheet, c.bytes), c.sheet) << c.what;
        EXPECT_EQ(copied_from(music, c.bytes), c.music) << c.what;
    }
}

TEST(Copyright, EverySourceFileNamesItsLicenceInItsFirstLines)
{
    const fs::path root = SOURCE_DIR, copyright = root / "debian/copyright";
    const std::string text = fs::exists(copyright) ? whole(copyright) : "";
    const std::map<std::string, std::string> spdx{{"GPL-3+", "GPL-3.0-or-later"}, {"CC-BY-SA-4.0", "CC-BY-SA-4.0"}};
    std::vector<fs::path> sources{root / "CMakeLists.txt"};
    for (const char* dir : {"bench", "cmake", "packaging", "src", "tests", "tools"})
        for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".sh" || ext == ".cmake" ||
                                            ext == ".in" || entry.path().filename() == "CMakeLists.txt"))
                sources.push_back(entry.path());
        }
    ASSERT_GT(sources.size(), 100u);
    for (const fs::path& path : sources) {
        const std::string relative = path.lexically_relative(root).string();
        std::ifstream in(path);
        std::string line, found;
        for (int i = 0; i < 3 && std::getline(in, line) && found.empty(); ++i)
            if (const std::size_t at = line.find("SPDX-License-Identifier: "); at != std::string::npos)
                found = line.substr(at + 25);
        EXPECT_NE(found, "") << relative << " has no SPDX-License-Identifier line in its first three";
        if (!text.empty() && !found.empty()) {
            const auto it = spdx.find(licence_of(text, relative));
            EXPECT_EQ(found, it == spdx.end() ? "(none)" : it->second) << relative << " against debian/copyright";
        }
    }
}
