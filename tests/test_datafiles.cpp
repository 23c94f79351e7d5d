// Damaged data files: the loaders refuse every file that is missing, empty,
// cut short, of another kind, or one of the inputs that once crashed, hung or
// corrupted the game (tests/data/), and keep the files the game ships.
#include "frame/canvas.h"
#include "frame/music.h"
#include "headless.h"

#include <dumb.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

std::string bytes_of(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string temp_file(const std::string& name, const std::string& content)
{
    const std::string path = ::testing::TempDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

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

// The files of tests/data that start with `prefix`, and the damaged forms of a
// good file that every loader must refuse.
std::vector<Damaged> damaged_files(const std::string& prefix, const std::vector<std::string>& names,
                                   const std::string& good, std::size_t header)
{
    std::vector<Damaged> cases;
    for (const std::string& n : names)
        cases.push_back({"past finding", std::string(SOURCE_DIR "/tests/data/") + prefix + n});
    const std::string whole = bytes_of(good);
    cases.push_back({"missing", ::testing::TempDir() + "/no-such-file"});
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
    const auto cases = damaged_files("tilemap-",
                                     {"70x42.bmp", "height-over-a-billion.bmp", "no-bit-count.bmp",
                                      "os2-header-tiny.bmp", "rle8-negative-height.bmp",
                                      "rle8-row-past-bitmap.bmp", "width-over-a-billion.bmp"},
                                     SOURCE_DIR "/bmp/tilemap.bmp", 54);
    for (const Damaged& d : cases) {
        EXPECT_FALSE(load_tilemap(d.path.c_str())) << d.what << ": " << d.path;
        EXPECT_EQ(tilemap, nullptr) << d.what << ": " << d.path;
        TearDown();
    }
}

TEST_F(TileSheetFiles, UncompressedSheetsOfEveryPixelDepthLoadWhole)
{
    for (const char* name : {"bmp/tilemap.bmp", "tests/fuzz/seeds/tilemap/mono.bmp",
                             "tests/fuzz/seeds/tilemap/pal4.bmp", "tests/fuzz/seeds/tilemap/pal8.bmp",
                             "tests/fuzz/seeds/tilemap/rgb32.bmp"}) {
        const std::string path = std::string(SOURCE_DIR "/") + name;
        ASSERT_TRUE(load_tilemap(path.c_str())) << name;
        EXPECT_EQ(tilemap->w, 140) << name;
        EXPECT_EQ(tilemap->h, 84) << name;
        EXPECT_EQ(bitmap_color_depth(tilemap), 32) << name;
        TearDown();
    }
}

TEST_F(TileSheetFiles, RunLengthEncodedSheetsAreRefused)
{
    // The library's RLE reader writes past its bitmap on damaged runs.
    EXPECT_FALSE(load_tilemap(SOURCE_DIR "/tests/fuzz/seeds/tilemap/rle8.bmp"));
}

class MusicFiles : public ::testing::Test {
protected:
    void SetUp() override { dumb_register_stdfiles(); }
    void TearDown() override
    {
        if (music)
            unload_duh(music);
        music = nullptr;
    }
};

TEST_F(MusicFiles, DamagedModulesAreRefusedLikeAMissingOne)
{
    const auto cases = damaged_files("music-",
                                     {"no-channels-no-tempo.xm", "sample-of-4-gigabytes.xm",
                                      "vibrato-type-255.xm"},
                                     SOURCE_DIR "/xm/bg.xm", 336);
    for (const Damaged& d : cases) {
        EXPECT_FALSE(load_music(d.path.c_str())) << d.what << ": " << d.path;
        EXPECT_EQ(music, nullptr) << d.what << ": " << d.path;
        TearDown();
    }
}

TEST_F(MusicFiles, TheShippedModuleAndASmallOneLoadAndPlay)
{
    for (const char* name : {"xm/bg.xm", "tests/fuzz/seeds/music/small.xm"}) {
        const std::string path = std::string(SOURCE_DIR "/") + name;
        ASSERT_TRUE(load_music(path.c_str())) << name;
        DUH_SIGRENDERER* sr = duh_start_sigrenderer(music, 0, 1, 0);
        ASSERT_NE(sr, nullptr) << name;
        std::vector<short> pcm(11025);
        EXPECT_EQ(duh_render(sr, 16, 0, 1.0f, 65536.0f / 11025, 11025, pcm.data()), 11025) << name;
        duh_end_sigrenderer(sr);
        TearDown();
    }
}

}  // namespace
