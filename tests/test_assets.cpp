// SPDX-License-Identifier: GPL-3.0-or-later
// The committed data files: the tile sheet's layout, masking and colours and
// its loading through the game's own loader; the music's loading and playing
// through DUMB as the game plays it; the generators' answers to damaged sources.
#include "actors/entity.h"
#include "frame/canvas.h"
#include "platform/datafile.h"
#include "frame/xmlayout.h"
#include "headless.h"
#include "playfield/grid.h"

#include <dumb.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// ------------------------------------------------------------------ tile sheet

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    // Orders by red, then green, then blue; std::set needs some strict order to count the distinct
    // colours of a tile.
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};
constexpr Rgb mask{255, 0, 255};

// The sheet read straight from the file's bytes, without Allegro.
class Sheet {
public:
    // A file that cannot be read leaves bytes empty, and at() then throws std::out_of_range
    // instead of reading outside the buffer.
    explicit Sheet(const char* path) : bytes(read_datafile(path, tilemapmaxbytes).value_or(Bytes{})) {}
    Rgb at(int x, int y) const
    {
        // Rows hold 140 * 3 = 420 bytes, already a multiple of four, so there is no padding. They
        // are stored bottom-up: pixel (0, 0) lies at 54 + 83 * 420 = 34914.
        const std::size_t o = 54 + (83 - y) * 420 + x * 3;
        // BMP stores blue, green, red, so the offsets run backwards.
        return {bytes.at(o + 2), bytes.at(o + 1), bytes.at(o)};
    }
    // Twenty tiles of 7 by 7 pixels make a row: code 45 is column 5, row 2, and starts at sheet
    // pixel (35, 14).
    Rgb tile(int code, int x, int y) const { return at((code % 20) * 7 + x, (code / 20) * 7 + y); }
    std::vector<Rgb> pixels(int code) const
    {
        std::vector<Rgb> out;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                out.push_back(tile(code, x, y));
        return out;
    }
    // Compares position by position, so the result runs from 0 for equal pictures to 49.
    int differing(int a, int b) const
    {
        const auto pa = pixels(a), pb = pixels(b);
        int n = 0;
        for (std::size_t i = 0; i < pa.size(); ++i)
            n += !(pa[i] == pb[i]);
        return n;
    }
    Bytes bytes;
};

const Sheet& sheet()
{
    // Read once, on the first call, and shared by the tests of this process.
    static const Sheet s(SOURCE_DIR "/bmp/tilemap.bmp");
    return s;
}

struct Drawn {
    int code;
    bool masked;
};

// Every code the game draws, and how it draws it.
std::vector<Drawn> drawncodes()
{
    // A code drawn by the game must be listed here with its way of drawing, because the mask test
    // treats the codes left out as unused squares.
    std::vector<Drawn> out;
    for (int d = 0; d < 4; ++d) {
        out.push_back({0 + d, false});   // swordsman
        out.push_back({20 + d, false});  // peasant
        out.push_back({tile_player + d, true});
    }
    for (int c : {tile_grass, tile_blood, tile_blood1, tile_blood2, tile_blood3, tile_rock,
                  tile_tree, tile_siren1, tile_siren2, tile_siren3, tile_siren4, tile_fork})
        out.push_back({c, false});
    for (int c : {forkarmup, forkarmdown, forkarmleft, forkarmright})
        out.push_back({c, true});
    return out;
}

// Sheet::at relies on this exact layout, so a sheet saved with another header size, row order or
// depth has to fail here before its pixels mean anything.
TEST(TileSheet, IsAnUncompressed24BitBmpOf140By84)
{
    const Bytes& b = sheet().bytes;
    const ByteReader r(b);
    // Asserted rather than expected, so the header fields below are read only from a file of the
    // full 35334 bytes.
    ASSERT_EQ(b.size(), 54u + 420u * 84u);
    // The two letters read as one little-endian number: 66 + 256 * 77 = 19778.
    EXPECT_EQ(r.u(0, 2), 'B' + 256u * 'M');
    EXPECT_EQ(r.u(2, 4), b.size());
    EXPECT_EQ(r.u(10, 4), 54u);  // pixels right after the headers
    EXPECT_EQ(r.u(14, 4), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(r.u(18, 4), 140u);
    EXPECT_EQ(r.u(22, 4), 84u);  // positive: rows stored bottom-up
    EXPECT_EQ(r.u(28, 2), 24u);
    EXPECT_EQ(r.u(30, 4), 0u);  // BI_RGB, no compression
}

TEST(TileSheet, MaskColourOnlyWhereTheGroundMustShowAndInUnusedSquares)
{
    std::set<int> used;
    for (const Drawn& d : drawncodes()) {
        used.insert(d.code);
        const auto px = sheet().pixels(d.code);
        const auto masked = std::count(px.begin(), px.end(), mask);
        const std::set<Rgb> colours(px.begin(), px.end());
        if (d.masked) {
            EXPECT_GT(masked, 0) << "masked tile " << d.code << " would hide the ground";
            // Fewer than 43 of the 49 pixels may be mask, which leaves at least seven coloured
            // ones.
            EXPECT_LT(masked, 49 - 6) << "masked tile " << d.code << " is (nearly) empty";
        } else {
            EXPECT_EQ(masked, 0) << "opaque tile " << d.code << " would show pink";
            EXPECT_GE(colours.size(), 2u) << "opaque tile " << d.code << " is a flat square";
        }
    }
    // A square outside drawncodes must be mask through and through, so a picture added to the
    // sheet without its code being listed there fails here.
    for (int c = 0; c < 240; ++c)
        if (!used.count(c)) {
            const auto px = sheet().pixels(c);
            EXPECT_EQ(std::count(px.begin(), px.end(), mask), 49) << "unused square " << c;
        }
}

// Mean colour of a tile, ignoring the mask colour.
Rgb mean(int code)
{
    // The channel sums are divided by the number of coloured pixels, rounding down. The tile needs
    // at least one such pixel, since n is the divisor.
    int r = 0, g = 0, b = 0, n = 0;
    for (const Rgb& p : sheet().pixels(code))
        if (!(p == mask))
            r += p.r, g += p.g, b += p.b, ++n;
    return {r / n, g / n, b / n};
}

TEST(TileSheet, BloodIsRedAndGrassIsGreen)
{
    const Rgb grass = mean(tile_grass);
    EXPECT_GT(grass.g, grass.r + 20);
    for (int c : {tile_blood, tile_blood1, tile_blood2, tile_blood3}) {
        const Rgb blood = mean(c);
        // Red must exceed twice each other channel by more than 40: with a mean green of 10, red
        // has to be at least 61.
        EXPECT_GT(blood.r, 2 * blood.g + 40) << "blood tile " << c;
        EXPECT_GT(blood.r, 2 * blood.b + 40) << "blood tile " << c;
    }
}

TEST(TileSheet, EveryFacingAndEveryKindHasItsOwnPicture)
{
    // The first code of each kind; the facing, 0 to 3, is added to it.
    const int kinds[3] = {0, 20, tile_player};  // swordsman, peasant, ruler
    for (int k : kinds)
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                EXPECT_GE(sheet().differing(k + a, k + b), 6)
                    << "facings " << a << " and " << b << " of tile " << k << " look alike";
    for (int d = 0; d < 4; ++d)
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                EXPECT_GE(sheet().differing(kinds[a] + d, kinds[b] + d), 20)
                    << "tiles " << kinds[a] + d << " and " << kinds[b] + d << " look alike";
}

TEST(TileSheet, EachProngLeavesTheForksSideAndReachesAcrossItsCell)
{
    // For each prong: the edge that touches the fork, and the far edge.
    struct Case {
        int code;
        // The near edge faces the fork: the upward prong lies in the cell above, so it touches the
        // fork with its bottom row, y = 6, and must reach y = 0.
        int nearx, neary, farx, fary;  // a step of -1 means "any along that axis"
    } cases[] = {
        {forkarmup, -1, 6, -1, 0},
        {forkarmdown, -1, 0, -1, 6},
        {forkarmleft, 6, -1, 0, -1},
        {forkarmright, 0, -1, 6, -1},
    };
    // Walks the seven pixels of one edge and stops at the first that is not mask. A negative
    // coordinate is the one that varies: (-1, 6) scans the bottom row.
    auto inked = [](int code, int fx, int fy) {
        for (int i = 0; i < 7; ++i) {
            const int x = fx < 0 ? i : fx, y = fy < 0 ? i : fy;
            if (!(sheet().tile(code, x, y) == mask))
                return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(inked(c.code, c.nearx, c.neary)) << "prong " << c.code << " stops short of its fork";
        EXPECT_TRUE(inked(c.code, c.farx, c.fary)) << "prong " << c.code << " does not cross its cell";
    }
}

TEST(TileSheet, TheGamesLoaderDrawsTheSquaresOfTheFile)
{
    headless_allegro();
    ASSERT_TRUE(load_tilemap(SOURCE_DIR "/bmp/tilemap.bmp"));
    EXPECT_EQ(tilemap->w, 140);
    EXPECT_EQ(tilemap->h, 84);
    for (const Drawn& d : drawncodes()) {
        clear_to_color(buffer, makecol(0, 0, 0));
        // Grass goes down first so that the mask pixels of a masked tile have a known ground to
        // show; an opaque tile covers it completely.
        drawtile(5, 6, tile_grass);
        if (d.masked)
            mdrawtile(5, 6, d.code);
        else
            drawtile(5, 6, d.code);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                // The expected colour comes from the raw bytes through Sheet, so a mistake in the
                // loader or in the drawing cannot cancel itself out.
                Rgb want = sheet().tile(d.code, x, y);
                if (d.masked && want == mask)
                    want = sheet().tile(tile_grass, x, y);
                // Cell (5, 6) starts at canvas pixel (38, 42): seven pixels a cell, after a left
                // margin of three.
                ASSERT_EQ(rgb_at(buffer, 5 * 7 + 3 + x, 6 * 7 + y), rgb(want.r, want.g, want.b))
                    << "tile " << d.code << " pixel " << x << "," << y;
            }
    }
    destroy_bitmap(tilemap);
    // The pointer is global, so it must not outlive the bitmap just destroyed.
    tilemap = nullptr;
}

// ------------------------------------------------------------------ colours

// A colour in linear light, 0 to 1 a channel: where light adds up, so where
// pixels blend and where the colour-blind views apply.
struct Linear {
    double r, g, b;
};

Linear linear(const Rgb& c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// How a colour looks: as it is, and as dichromats see it (Machado, Oliveira
// and Fernandes 2009, severity 1), each a matrix on linear RGB.
struct View {
    const char* name;
    double m[3][3];
};
const View views[] = {
    {"plain", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    {"protanopia",
     {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}},
};

struct Lab {
    double l, a, b;
};

// CIE L*a*b* (D65 white) of the colour as the view shows it.
Lab lab(const Linear& c, const View& v)
{
    double s[3];
    for (int i = 0; i < 3; ++i)
        s[i] = std::clamp(v.m[i][0] * c.r + v.m[i][1] * c.g + v.m[i][2] * c.b, 0.0, 1.0);
    const double x = (0.4124564 * s[0] + 0.3575761 * s[1] + 0.1804375 * s[2]) / 0.95047;
    const double y = 0.2126729 * s[0] + 0.7151522 * s[1] + 0.0721750 * s[2];
    const double z = (0.0193339 * s[0] + 0.1191920 * s[1] + 0.9503041 * s[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double deltae(const Linear& p, const Linear& q, const View& v)  // CIE76
{
    const Lab a = lab(p, v), b = lab(q, v);
    return std::hypot(a.l - b.l, a.a - b.a, a.b - b.b);
}

double luminance(const Linear& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

const std::vector<int> grasscodes{tile_grass};
const std::vector<int> bloodcodes{tile_blood, tile_blood1, tile_blood2, tile_blood3};

bool isground(int code) { return code == tile_grass || isblood(code); }

// The colours a tile is seen by.  A ground tile is a texture of shades that
// the eye blends at 7 pixels: its mean in linear light.  Anything else is a
// figure known by its largest patch: the colour of most of its pixels that are
// neither mask nor ground (its ground is judged apart); ties all count.
std::vector<Linear> seenby(int code)
{
    const auto px = sheet().pixels(code);
    if (isground(code)) {
        Linear sum{0, 0, 0};
        for (const Rgb& p : px) {
            const Linear l = linear(p);
            sum = {sum.r + l.r, sum.g + l.g, sum.b + l.b};
        }
        const double n = static_cast<double>(px.size());
        return {{sum.r / n, sum.g / n, sum.b / n}};
    }
    std::set<Rgb> groundcolours;
    for (const auto* ground : {&grasscodes, &bloodcodes})
        for (int g : *ground)
            for (const Rgb& p : sheet().pixels(g))
                groundcolours.insert(p);
    std::map<Rgb, int> count;
    for (const Rgb& p : px)
        if (!(p == mask) && !groundcolours.count(p))
            ++count[p];
    int most = 0;
    for (const auto& [colour, n] : count)
        most = std::max(most, n);
    std::vector<Linear> out;
    for (const auto& [colour, n] : count)
        if (n == most)
            out.push_back(linear(colour));
    return out;
}

// What a player tells apart, and the ground each is seen on.
struct Kind {
    const char* name;
    std::vector<int> codes;
    const std::vector<int>& ground;
};

std::vector<Kind> kinds()
{
    auto facings = [](int base) { return std::vector<int>{base, base + 1, base + 2, base + 3}; };
    return {
        {"grass", grasscodes, grasscodes},
        {"blood", bloodcodes, bloodcodes},
        {"swordsman", facings(swordsmanbasetile), grasscodes},
        {"peasant", facings(peasantbasetile), grasscodes},
        {"tree", {tile_tree}, grasscodes},
        {"rock", {tile_rock}, grasscodes},
        {"ruler", facings(tile_player), bloodcodes},  // walks only on blood
        {"fork", {tile_fork}, bloodcodes},
        {"body", {forkarmup, forkarmdown, forkarmleft, forkarmright}, bloodcodes},  // lies in its blood
    };
}

std::vector<Linear> seenbyall(const std::vector<int>& codes)
{
    std::vector<Linear> out;
    for (int c : codes)
        for (const Linear& l : seenby(c))
            out.push_back(l);
    return out;
}

double closest(const std::vector<int>& a, const std::vector<int>& b, const View& v)
{
    double d = 1e9;
    for (const Linear& p : seenbyall(a))
        for (const Linear& q : seenbyall(b))
            d = std::min(d, deltae(p, q, v));
    return d;
}

TEST(TileColours, TheMeasureGivesPublishedValues)
{
    const Lab red = lab(linear({255, 0, 0}), views[0]);  // sRGB red: L*a*b* 53.24, 80.09, 67.20
    EXPECT_NEAR(red.l, 53.24, 0.01);
    EXPECT_NEAR(red.a, 80.09, 0.01);
    EXPECT_NEAR(red.b, 67.20, 0.01);
    EXPECT_NEAR(deltae(linear({0, 0, 0}), linear({255, 255, 255}), views[0]), 100.0, 0.01);
    // Every view leaves greys as they are, so a mistyped matrix entry shows here.
    for (const View& v : views)
        for (int level : {40, 128, 230}) {
            const Lab plain = lab(linear({level, level, level}), views[0]);
            const Lab seen = lab(linear({level, level, level}), v);
            EXPECT_LT(std::hypot(seen.l - plain.l, seen.a, seen.b), 0.01) << v.name << " changes grey " << level;
        }
}

// Two cells differ by their grounds or by their figures: the larger of the two
// distances is how far apart they look.  Every pair of kinds, in every view,
// at least 30 (CIE76); the table is printed for whoever redraws the tiles.
TEST(TileColours, EveryPairAPlayerTellsApartDiffersByThirtyInEveryView)
{
    const auto all = kinds();
    for (const Kind& k : all)
        for (int c : k.codes)
            ASSERT_FALSE(seenby(c).empty()) << "tile " << c << " (" << k.name << ") has no colour but its ground's";
    std::ostringstream table;
    table << std::fixed << std::setprecision(1) << std::setw(20) << std::left << "Delta E*ab" << std::right;
    for (const View& v : views)
        table << std::setw(14) << v.name;
    table << "\n";
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const Kind &a = all[i], &b = all[j];
            table << std::setw(20) << std::left << std::string(a.name) + "/" + b.name << std::right;
            for (const View& v : views) {
                const double figures = closest(a.codes, b.codes, v);
                const double grounds = &a.ground == &b.ground ? 0 : closest(a.ground, b.ground, v);
                const double apart = std::max(figures, grounds);
                table << std::setw(14) << apart;
                EXPECT_GE(apart, 30.0) << a.name << " and " << b.name << " in the " << v.name << " view";
            }
            table << "\n";
        }
    std::cout << table.str();
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }  // WCAG 2

TEST(TileColours, BloodStandsOutFromGrassByThreeToOneInLuminance)
{
    const double grass = luminance(seenby(tile_grass).front());
    for (int c : bloodcodes) {
        const double blood = luminance(seenby(c).front());
        const double ratio = contrast(blood, grass);
        std::ostringstream line;
        line << "blood tile " << c << " against grass: " << std::fixed << std::setprecision(2) << ratio << ":1\n";
        std::cout << line.str();
        EXPECT_GE(ratio, 3.0) << "blood tile " << c;
    }
}

// The ruler walks only on blood and is the one figure the player follows, so
// its whole figure, not just the crown, stands 3:1 apart from every shade the
// blood tiles hold, pixel by pixel.  Only its eyes, two pixels at most, may
// be darker.
TEST(TileColours, TheRulerStandsOutFromEveryShadeOfBloodByThreeToOne)
{
    std::set<Rgb> shades;
    for (int c : bloodcodes)
        for (const Rgb& p : sheet().pixels(c))
            shades.insert(p);
    for (int d = 0; d < 4; ++d) {
        const int code = tile_player + d;
        int inked = 0, under = 0;
        double weakest = 1e9;  // of the pixels that pass
        for (const Rgb& p : sheet().pixels(code)) {
            if (p == mask)
                continue;
            ++inked;
            double ratio = 1e9;
            for (const Rgb& s : shades)
                ratio = std::min(ratio, contrast(luminance(linear(p)), luminance(linear(s))));
            if (ratio < 3.0)
                ++under;
            else
                weakest = std::min(weakest, ratio);
        }
        std::ostringstream line;
        line << "ruler tile " << code << ": " << under << " of " << inked << " pixels under 3:1 against blood";
        if (under < inked)
            line << ", the rest at " << std::fixed << std::setprecision(2) << weakest << ":1 or more";
        line << "\n";
        std::cout << line.str();
        EXPECT_LE(under, 2) << "ruler tile " << code << " hides in the blood";
    }
}

// ------------------------------------------------------------------ music

constexpr int rate = 11025;

// The module played as the game plays it, with the order at every chunk.
struct Render {
    std::vector<std::int16_t> pcm;
    std::vector<int> order;  // order position at the start of each chunk
    // Samples per chunk, and so the precision to which an order change can be placed.
    static constexpr int chunk = 32;
};

Render render(DUH* duh, double seconds)
{
    Render r;
    // Signal 0, one channel, from position 0: the result is mono, so one sample is one pcm
    // element.
    DUH_SIGRENDERER* sr = duh_start_sigrenderer(duh, 0, 1, 0);
    DUMB_IT_SIGRENDERER* it = duh_get_it_sigrenderer(sr);
    // Rounded down to whole chunks so that the last duh_render ends inside pcm: 200 seconds give
    // 2205000 samples, of which 2204992 are kept.
    const long total = static_cast<long>(seconds * rate) / Render::chunk * Render::chunk;
    r.pcm.resize(total);
    for (long at = 0; at < total; at += Render::chunk) {
        // Read before the chunk is rendered, since rendering moves the position on; order[c]
        // therefore belongs to sample c * chunk.
        r.order.push_back(dumb_it_sr_get_current_order(it));
        // DUMB counts 65536 time units to the second, so the step per sample is 65536 / 11025,
        // about 5.94.
        duh_render(sr, 16, 0, 1.0f, 65536.0f / rate, Render::chunk, &r.pcm[at]);
    }
    duh_end_sigrenderer(sr);
    return r;
}

// Root mean square of n samples starting at from. The window must lie inside pcm and n must be
// positive.
double rms(const std::vector<std::int16_t>& pcm, long from, long n)
{
    double sum = 0;
    for (long i = from; i < from + n; ++i)
        sum += static_cast<double>(pcm[i]) * pcm[i];
    return std::sqrt(sum / n);
}

class Music : public ::testing::Test {
protected:
    // Runs once for the suite, so the tests share one 200-second rendering. When the module does
    // not load, played stays null and the assertion in SetUp keeps the test bodies from using it.
    static void SetUpTestSuite()
    {
        dumb_register_stdfiles();
        duh = dumb_load_xm_quick(SOURCE_DIR "/xm/bg.xm");
        if (duh)
            played = new Render(render(duh, 200));
        const Bytes module = read_datafile(SOURCE_DIR "/xm/bg.xm", xm::maxfilesize).value_or(Bytes{});
        const ByteReader r(module);
        // If the header is too short, orders and restart both stay 0, and the assertion that
        // orders exceeds restart fails.
        if (r.has(0, xm::header::restart + 2)) {
            orders = r.u(xm::header::orders, 2);
            restart = r.u(xm::header::restart, 2);
        }
    }
    static void TearDownTestSuite()
    {
        delete played;
        played = nullptr;
        if (duh)
            unload_duh(duh);
        duh = nullptr;
    }
    void SetUp() override { ASSERT_NE(duh, nullptr) << "dumb_load_xm_quick cannot load xm/bg.xm"; }

    // First sample of the chunk where the order first reaches `position` at or after `from`.
    static long reach(int position, long from)
    {
        // Dividing rounds from down to the start of its chunk. The result is a sample index that
        // is a multiple of 32, or -1 when the position is not reached in the rendering.
        for (std::size_t c = from / Render::chunk; c < played->order.size(); ++c)
            if (played->order[c] == position)
                return static_cast<long>(c) * Render::chunk;
        return -1;
    }

    // Static because googletest builds a new fixture object for each test, while these must last
    // for the whole suite.
    static DUH* duh;
    static Render* played;
    static int orders, restart;
};
DUH* Music::duh = nullptr;
Render* Music::played = nullptr;
int Music::orders = 0;
int Music::restart = 0;

TEST_F(Music, FirstPassLastsHalfAMinuteToTwoMinutes)
{
    ASSERT_GT(orders, restart);
    const long last = reach(orders - 1, 0);
    ASSERT_GE(last, 0);
    // Searching from the last order skips the first time the restart position is played and finds
    // the return to it.
    const long wrapped = reach(restart, last);
    ASSERT_GE(wrapped, 0) << "the module does not return to its restart position";
    // In samples the bounds are 330750 and 1323000.
    EXPECT_GE(wrapped, 30L * rate);
    EXPECT_LE(wrapped, 120L * rate);
}

TEST_F(Music, IsHeardEverySecondAndNeverClips)
{
    const auto& pcm = played->pcm;
    // Only whole seconds are measured. The 2204992 samples hold 199 of them, and the unfinished
    // last one is left out.
    for (long s = 0; s + rate <= static_cast<long>(pcm.size()); s += rate)
        EXPECT_GT(rms(pcm, s, rate), 300.0) << "near silence in second " << s / rate;
    const auto [lo, hi] = std::minmax_element(pcm.begin(), pcm.end());
    // duh_render saturates at the 16-bit limits: reaching them means clipping.
    EXPECT_GT(*lo, -32000);
    EXPECT_LT(*hi, 32000);
}

TEST_F(Music, RepeatsWhatFollowsTheRestartPosition)
{
    // The same position in the first pass and after the wrap; the music from both points on should
    // match.
    const long first = reach(restart, 0);
    const long wrapped = reach(restart, reach(orders - 1, 0));
    ASSERT_GE(first, 0);
    ASSERT_GE(wrapped, 0);
    // The notes cut off at the restart die away within a quarter of a second.
    const long settle = rate / 4, span = 10L * rate;
    // Keeps the largest index used below, with the shift at +32, inside pcm. The smallest is in
    // range too, as settle is 2756 samples, far more than a chunk.
    ASSERT_LE(wrapped + settle + span + Render::chunk, static_cast<long>(played->pcm.size()));
    // The chunked order reading places both points within a chunk: find the exact shift.
    double best = 1e30;
    // Each point may be off by up to a chunk, so their distance may be off by as much either way;
    // all 65 shifts are tried.
    for (long shift = -Render::chunk; shift <= Render::chunk; ++shift) {
        double diff = 0;
        for (long i = 0; i < span; ++i) {
            const double d = played->pcm[wrapped + settle + shift + i] - played->pcm[first + settle + i];
            diff += d * d;
        }
        // Keeps the root mean square difference of the best-fitting shift.
        best = std::min(best, std::sqrt(diff / span));
    }
    // The tolerance follows the loudness: at a level of 3000 the difference must stay under 30.
    const double level = rms(played->pcm, first + settle, span);
    EXPECT_LT(best, 0.01 * level) << "the second pass differs from the first after the restart";
}

// ------------------------------------------------------------------ generators

struct Outcome {
    // The raw value from std::system: 0 is success, and other values are not plain exit codes.
    int status;
    std::string errors;
    bool wrote;
};

Outcome generate(const char* tool, const std::string& source)
{
    // Named per process: CTest runs each test case as its own process, maybe at once.
    const std::string dir = ::testing::TempDir() + "/brakmoor-assets-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    const std::string in = dir + "/damaged-source.txt", out = dir + "/damaged-output",
                      err = dir + "/damaged-errors.txt";
    // The temporary stream closes at the end of this statement, so the source is fully written
    // before the tool starts.
    std::ofstream(in) << source;
    // The paths are quoted because they may hold spaces, and stderr goes to a file so that the
    // message can be checked.
    const std::string cmd = std::string("\"") + tool + "\" \"" + in + "\" \"" + out + "\" 2>\"" + err + "\"";
    const int status = std::system(cmd.c_str());
    const Bytes said = read_datafile(err.c_str(), 1 << 20).value_or(Bytes{});
    // Whether an output exists must be noted before the files are removed.
    const Outcome o{status, std::string(said.begin(), said.end()), std::ifstream(out).good()};
    // Later calls in this process use the same names, so an output left behind would pass for
    // theirs.
    for (const std::string& f : {in, out, err})
        std::remove(f.c_str());
    rmdir(dir.c_str());
    return o;
}

const char* goodtiles =
    "colour . 255 0 255 mask\n"
    "colour g 50 90 40 grass\n"
    "colour r 130 10 16 blood\n"
    "tile 11 opaque grass\n"
    "ggggggg\nggrgggg\nggggggg\nggggggg\nggggrgg\nggggggg\nggggggg\n"
    "tile 200 masked ruler\n"
    "...r...\n..rrr..\n..rrr..\n.rrrrr.\n..rrr..\n..r.r..\n..r.r..\n";

// One edit that makes a good source bad, and the complaint it must cause.
struct Damage {
    std::string from, to;     // replace the first `from` of the good source
    std::string line, words;  // where and what the error must say
};

void expectfailures(const char* tool, const std::string& good, const std::vector<Damage>& cases)
{
    // The undamaged source must be accepted first; otherwise the refusals below would prove
    // nothing about the damage.
    const Outcome ok = generate(tool, good);
    ASSERT_EQ(ok.status, 0) << ok.errors;
    ASSERT_TRUE(ok.wrote);
    for (const Damage& d : cases) {
        std::string source = good;
        const auto at = source.find(d.from);
        // Catches a case whose text no longer occurs after the good source was edited.
        ASSERT_NE(at, std::string::npos) << d.from;
        source.replace(at, d.from.size(), d.to);
        const Outcome o = generate(tool, source);
        EXPECT_NE(o.status, 0) << d.words;
        EXPECT_FALSE(o.wrote) << "a damaged source still produced a file: " << d.words;
        EXPECT_NE(o.errors.find("damaged-source.txt:" + d.line + ": "), std::string::npos)
            << "expected line " << d.line << ", got: " << o.errors;
        EXPECT_NE(o.errors.find(d.words), std::string::npos) << o.errors;
    }
}

TEST(Generators, DamagedTileSourcesAreRefusedNamingTheLine)
{
    expectfailures(TILEGEN, goodtiles,
                   {
                       {"ggrgggg", "ggrggg", "6", "row 2 has 6 characters"},
                       {"ggggrgg", "ggggrgz", "9", "character 'z'"},
                       {"ggggggg\nggrgggg", ".gggggg\nggrgggg", "5", "opaque tile 11 holds the mask"},
                       {"...r...\n..rrr..\n..rrr..\n.rrrrr.\n..rrr..\n..r.r..\n..r.r..\n",
                        "rrrrrrr\nrrrrrrr\nrrrrrrr\nrrrrrrr\nrrrrrrr\nrrrrrrr\nrrrrrrr\n", "19", "masked tile 200 has no mask colour"},
                       {"tile 200", "tile 11", "12", "tile 11 is drawn twice"},
                       {"tile 200 masked", "tile 240 masked", "12", "tile code '240'"},
                       {"colour r 130", "colour r 300", "3", "red '300'"},
                       {"..r.r..\n..r.r..\n", "..r.r..\n", "18", "ends after 6 of its 7 rows"},
                   });
}

// Both channels fill the 16 rows of pattern a: 8 + 4 + 4 for the melody, four times 4 for the
// drums. The order has two positions, 0 and 1, so restart 1 is the highest allowed.
const char* goodscore =
    "title Test\n"
    "speed 6\n"
    "bpm 75\n"
    "instrument lead saw harmonics=5 env=0:0,4:64 sustain=1\n"
    "instrument thud drum\n"
    "channel melody lead\n"
    "channel drums thud\n"
    "pattern a 16\n"
    "  melody D4/8 F#4/4 off/4\n"
    "  drums  thud/4*4\n"
    "order a a\n"
    "restart 1\n";

TEST(Generators, DamagedScoresAreRefusedNamingTheLine)
{
    // Lengths are damaged in both directions: off/3 leaves the melody at 15 rows, and thud/4*5
    // asks for 20 of 16.
    expectfailures(XMGEN, goodscore,
                   {
                       {"off/4", "off/3", "9", "channel melody fills 15 of the 16 rows of pattern a"},
                       {"thud/4*4", "thud/4*5", "10", "runs past the 16 rows"},
                       {"F#4/4", "H4/4", "9", "'H4/4' is neither a note"},
                       {"D4/8", "D4", "9", "has no length"},
                       {"saw harmonics", "organ harmonics", "4", "unknown kind 'organ'"},
                       {"drum\n", "drum boom=3\n", "5", "unknown setting 'boom'"},
                       {"env=0:0,4:64", "env=4:0,0:64", "4", "envelope ticks must rise"},
                       {"order a a", "order a b", "11", "pattern 'b'"},
                       {"restart 1", "restart 2", "12", "restart must name a position"},
                       {"channel drums thud", "channel drums boom", "7", "unknown instrument 'boom'"},
                   });
}

}  // namespace
