// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged data files: the reader refuses what is not a regular file of
// bounded size, and the loaders refuse every file that is missing, empty, cut
// short, of another kind, not a file at all, or one of the inputs that once
// crashed, hung or corrupted the game (tests/data/), and keep the files the game ships.
#include "frame/bmpcheck.h"
#include "frame/canvas.h"
#include "platform/datafile.h"
#include "frame/music.h"
#include "frame/xmlayout.h"
#include "headless.h"

#include <dumb.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

std::string temp_file(const std::string& name, const std::string& content)
{
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// A file of `size` bytes that takes no room on the disk.
std::string sparse_file(const std::string& name, off_t size)
{
    const std::string path = temp_file(name, "");
    return truncate(path.c_str(), size) == 0 ? path : "";
}

// A copy of the file at `from`, grown with zeros to `size` bytes.
std::string grown_file(const std::string& from, const std::string& name, off_t size)
{
    const Bytes b = read_datafile(from.c_str(), std::size_t{1} << 30).value();
    const std::string path = temp_file(name, std::string(b.begin(), b.end()));
    return truncate(path.c_str(), size) == 0 ? path : "";
}

// The paths that are no regular file, and the reason each is refused: a
// directory, a FIFO with no writer (its plain open would wait for one), a
// link to an endless device, a dangling link.
struct NotFile {
    const char* what;
    std::string path;
    FileRead::Fault fault;
};
std::vector<NotFile> not_files(const std::string& prefix)
{
    const std::string dir = ::testing::TempDir() + "/" + prefix;
    const std::string directory = dir + "directory", fifo = dir + "fifo", zero = dir + "zero",
                      dangling = dir + "dangling";
    mkdir(directory.c_str(), 0700);
    mkfifo(fifo.c_str(), 0600);
    EXPECT_TRUE(symlink("/dev/zero", zero.c_str()) == 0 || errno == EEXIST) << zero;
    EXPECT_TRUE(symlink((dir + "nowhere").c_str(), dangling.c_str()) == 0 || errno == EEXIST) << dangling;
    using Fault = FileRead::Fault;
    return {{"directory", directory, Fault::directory},
            {"FIFO", fifo, Fault::special},
            {"link to /dev/zero", zero, Fault::special},
            {"dangling link", dangling, Fault::missing}};
}

TEST(DataFileReader, ReadsRegularFilesWholeAndRefusesEverythingElsePromptlySayingWhy)
{
    using Fault = FileRead::Fault;
    constexpr std::size_t limit = 1 << 20;
    struct Case {
        const char* what;
        std::string path;
        std::optional<std::size_t> size;  // what the read must hold; none: refused
        Fault fault;
        int error = 0;
    };
    const std::string file = temp_file("reader-in-a-file", "");
    std::vector<Case> cases = {
        {"small file", temp_file("reader-small", "seven b"), 7, Fault::none},
        {"empty file", temp_file("reader-empty", ""), 0, Fault::none},
        {"sparse file of the limit", sparse_file("reader-limit", limit), limit, Fault::none},
        {"sparse file one byte over", sparse_file("reader-over", limit + 1), std::nullopt, Fault::toolarge},
        {"sparse file of 8 GiB", sparse_file("reader-giant", off_t{8} << 30), std::nullopt, Fault::toolarge},
        {"missing", ::testing::TempDir() + "/reader-missing", std::nullopt, Fault::missing},
        {"below a file", file + "/below", std::nullopt, Fault::cannot, ENOTDIR},
        // Regular, of size 0, and every read of it fails (address 0 is never mapped).
        {"read error", "/proc/self/mem", std::nullopt, Fault::cannot, EIO},
    };
    for (const NotFile& n : not_files("reader-"))
        cases.push_back({n.what, n.path, std::nullopt, n.fault});
    alarm(20);  // a read that blocks fails the test instead of hanging it
    for (const Case& c : cases) {
        ASSERT_FALSE(c.path.empty()) << c.what;
        const auto start = std::chrono::steady_clock::now();
        const std::optional<Bytes> got = read_datafile(c.path.c_str(), limit);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(got->size(), *c.size) << c.what;
        }
        const FileRead r = read_within(c.path.c_str(), limit);
        EXPECT_EQ(r.fault, c.fault) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what << ": " << std::strerror(r.error);
        EXPECT_EQ(r.bytes.size(), c.size.value_or(0)) << c.what;
    }
    alarm(0);
    EXPECT_EQ(read_datafile(cases[0].path.c_str(), limit), Bytes({'s', 'e', 'v', 'e', 'n', ' ', 'b'}));
    // Files under /proc report a size of 0 yet hold more: the size is only a hint.
    const std::optional<Bytes> status = read_datafile("/proc/self/status", limit);
    ASSERT_TRUE(status);
    EXPECT_GT(status->size(), 100u);
}

// Under AddressSanitizer the address space cannot be limited: its shadow takes terabytes.
#ifndef __SANITIZE_ADDRESS__
TEST(DataFileReader, NoRoomForTheFileIsARefusalNotACrash)
{
    constexpr std::size_t size = 64 << 20;
    if (!address_space_limit_holds())
        GTEST_SKIP() << "an address-space limit does not hold here";
    const std::string path = sparse_file("reader-no-room", size);
    ASSERT_FALSE(path.empty());
    // The address space in use now, and less room beside it than the file needs.
    const auto read_short_of_room = [&] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t room = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + size / 4;
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        std::_Exit(read_datafile(path.c_str(), size) ? 1 : 0);
    };
    EXPECT_EXIT(read_short_of_room(), ::testing::ExitedWithCode(0), "");
}
#endif

std::string garbage(std::size_t n)
{
    std::mt19937 gen(6);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(gen());
    return s;
}

struct Damaged {
    const char* what;
    std::string path;
};

// The files of tests/data that start with `prefix` (the fuzz targets replay
// the same), and the damaged forms of a good file that every loader must refuse.
std::vector<Damaged> damaged_files(const std::string& prefix, const std::string& good, std::size_t header,
                                   std::size_t bound)
{
    std::vector<Damaged> cases;
    for (const auto& f : std::filesystem::directory_iterator(SOURCE_DIR "/tests/data"))
        if (f.path().filename().string().rfind(prefix, 0) == 0)
            cases.push_back({"past finding", f.path().string()});
    EXPECT_FALSE(cases.empty()) << "no past findings tests/data/" << prefix << "*";
    const Bytes bytes = read_datafile(good.c_str(), std::size_t{1} << 30).value();
    const std::string whole(bytes.begin(), bytes.end());
    cases.push_back({"missing", ::testing::TempDir() + "/no-such-file"});
    for (const NotFile& n : not_files(prefix))
        cases.push_back({n.what, n.path});
    cases.push_back({"good file grown past the bound", grown_file(good, prefix + "over", bound + 1)});
    cases.push_back({"read error", "/proc/self/mem"});
    cases.push_back({"empty", temp_file(prefix + "empty", "")});
    cases.push_back({"header only", temp_file(prefix + "header", whole.substr(0, header))});
    cases.push_back({"half", temp_file(prefix + "half", whole.substr(0, whole.size() / 2))});
    cases.push_back({"last byte cut", temp_file(prefix + "cut", whole.substr(0, whole.size() - 1))});
    cases.push_back({"text", temp_file(prefix + "text", "this is not a picture nor a tune\n")});
    cases.push_back({"garbage", temp_file(prefix + "garbage", garbage(whole.size()))});
    return cases;
}

class TileSheetFiles : public ::testing::Test {
protected:
    void SetUp() override { headless_allegro(); }
    void TearDown() override
    {
        if (tilemap)
            destroy_bitmap(tilemap);
        tilemap = nullptr;
    }
};

TEST_F(TileSheetFiles, DamagedOrTooSmallSheetsAreRefusedLikeAMissingOne)
{
    const auto cases = damaged_files("tilemap-", SOURCE_DIR "/bmp/tilemap.bmp", 54, tilemapmaxbytes);
    for (const Damaged& d : cases) {
        EXPECT_FALSE(load_tilemap(d.path.c_str())) << d.what << ": " << d.path;
        EXPECT_EQ(tilemap, nullptr) << d.what << ": " << d.path;
        TearDown();
    }
}

// The game reads a sheet's pixels itself: every one must be what the
// library's own BMP reader gives, at every depth (palette, bit order, byte
// order), but for 32-bit pixels on a big-endian machine, which that reader
// takes in the machine's byte order, swapping their colours.
TEST_F(TileSheetFiles, UncompressedSheetsOfEveryPixelDepthAndOneGrownToTheBoundLoadWholeAsTheLibraryReadsThem)
{
    const std::string dir = SOURCE_DIR "/";
    for (const std::string& name :
         {dir + "bmp/tilemap.bmp", dir + "tests/fuzz/seeds/tilemap/mono.bmp", dir + "tests/fuzz/seeds/tilemap/pal4.bmp",
          dir + "tests/fuzz/seeds/tilemap/pal8.bmp", dir + "tests/fuzz/seeds/tilemap/rgb32.bmp",
          grown_file(dir + "bmp/tilemap.bmp", "tilemap-at-bound", tilemapmaxbytes)}) {
        ASSERT_TRUE(load_tilemap(name.c_str())) << name;
        EXPECT_EQ(tilemap->w, 140) << name;
        EXPECT_EQ(tilemap->h, 84) << name;
        EXPECT_EQ(bitmap_color_depth(tilemap), 32) << name;
        const std::unique_ptr<BITMAP, void (*)(BITMAP*)> library(load_bmp(name.c_str(), nullptr), destroy_bitmap);
        ASSERT_TRUE(library) << name;
        const std::optional<Bytes> bytes = read_datafile(name.c_str(), tilemapmaxbytes);
        ASSERT_TRUE(bytes) << name;
        if (ByteReader(*bytes).u(28, 2) == 32 && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
            TearDown();
            continue;
        }
        int differ = 0;
        for (int y = 0; y < tilemap->h; ++y)
            for (int x = 0; x < tilemap->w; ++x)
                differ += getpixel(tilemap, x, y) != getpixel(library.get(), x, y);
        EXPECT_EQ(differ, 0) << name << ": pixels read otherwise than the library reads them";
        TearDown();
    }
}

// Big-endian or not, a 32-bit sheet's pixels are blue, green, red, unused.
TEST_F(TileSheetFiles, ThirtyTwoBitPixelsAreReadInTheFilesByteOrder)
{
    Bytes sheet(14 + 40 + 140 * 84 * 4, 0);
    const auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            sheet[at + i] = static_cast<unsigned char>(v >> 8 * i);
    };
    sheet[0] = 'B', sheet[1] = 'M';
    put(10, 54, 4), put(14, 40, 4), put(18, 140, 4), put(22, 84, 4), put(26, 1, 2), put(28, 32, 2);
    put(54 + (83 * 140 + 2) * 4, 0x00112233, 4);  // pixel (2, 0), the top row stored last
    ASSERT_TRUE(load_tilemap_bytes(sheet));
    const int c = getpixel(tilemap, 2, 0);
    EXPECT_EQ(getr(c), 0x11);
    EXPECT_EQ(getg(c), 0x22);
    EXPECT_EQ(getb(c), 0x33);
}

TEST_F(TileSheetFiles, RunLengthEncodedSheetsAreRefused)
{
    // The library's RLE reader writes past its bitmap on damaged runs.
    EXPECT_FALSE(load_tilemap(SOURCE_DIR "/tests/fuzz/seeds/tilemap/rle8.bmp"));
}

class MusicFiles : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (music)
            unload_duh(music);
        music = nullptr;
    }
};

TEST_F(MusicFiles, DamagedModulesAreRefusedLikeAMissingOne)
{
    const auto cases = damaged_files("music-", SOURCE_DIR "/xm/bg.xm", 336, xm::maxfilesize);
    for (const Damaged& d : cases) {
        EXPECT_FALSE(load_music(d.path.c_str())) << d.what << ": " << d.path;
        EXPECT_EQ(music, nullptr) << d.what << ": " << d.path;
        TearDown();
    }
}

TEST_F(MusicFiles, TheShippedModuleASmallOneAndOneGrownToTheBoundLoadAndPlay)
{
    const std::string dir = SOURCE_DIR "/";
    for (const std::string& name : {dir + "xm/bg.xm", dir + "tests/fuzz/seeds/music/small.xm",
                                    grown_file(dir + "xm/bg.xm", "music-at-bound", xm::maxfilesize)}) {
        ASSERT_TRUE(load_music(name.c_str())) << name;
        DUH_SIGRENDERER* sr = duh_start_sigrenderer(music, 0, 1, 0);
        ASSERT_NE(sr, nullptr) << name;
        std::vector<short> pcm(11025);
        EXPECT_EQ(duh_render(sr, 16, 0, 1.0f, 65536.0f / 11025, 11025, pcm.data()), 11025) << name;
        duh_end_sigrenderer(sr);
        TearDown();
    }
}

}  // namespace
