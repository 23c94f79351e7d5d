// SPDX-License-Identifier: GPL-3.0-or-later
// Tile placement on the canvas: which square of the sheet a code takes, which
// canvas pixels a cell covers, masking and clipping.
#include "frame/canvas.h"
#include "headless.h"

#include <gtest/gtest.h>

namespace {

// A sheet in which every pixel of tile c has colour (c, 100, 200), so any
// copied pixel tells which tile it came from.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_allegro();
        sheet = create_bitmap(140, 84);
        for (int c = 0; c < 240; ++c)
            rectfill(sheet, (c % 20) * 7, (c / 20) * 7, (c % 20) * 7 + 6, (c / 20) * 7 + 6,
                     makecol(c, 100, 200));
        tilemap = sheet;
        clear_to_color(buffer, makecol(0, 0, 0));
    }
    void TearDown() override
    {
        tilemap = nullptr;
        destroy_bitmap(sheet);
    }
    BITMAP* sheet = nullptr;
};

TEST_F(CanvasTest, CodesTakeTheirSquareOfTheSheetAndCellsTheirPixels)
{
    struct Case {
        int cx, cy, code, px0, py0;
    } cases[] = {
        {0, 0, 0, 3, 0},       // top-left cell, first tile
        {1, 0, 20, 10, 0},     // tile 20: the square below tile 0
        {21, 16, 221, 150, 112},  // bottom-right cell, the highest code
        {5, 3, 45, 38, 21},
    };
    for (const Case& c : cases) {
        clear_to_color(buffer, makecol(0, 0, 0));
        drawtile(c.cx, c.cy, c.code);
        EXPECT_TRUE(all_pixels(buffer, c.px0, c.py0, c.px0 + 6, c.py0 + 6, c.code, 100, 200))
            << "code " << c.code << " at cell " << c.cx << "," << c.cy;
        EXPECT_EQ(rgb_at(buffer, c.px0 - 1, c.py0), rgb(0, 0, 0));
        EXPECT_EQ(rgb_at(buffer, c.px0 + 7, c.py0), rgb(0, 0, 0));
        if (c.py0 + 7 < 120) {
            EXPECT_EQ(rgb_at(buffer, c.px0, c.py0 + 7), rgb(0, 0, 0));
        }
    }
}

TEST_F(CanvasTest, TheGridLeavesTheMarginsAndTheBottomRowUncovered)
{
    for (int x = 0; x < 22; ++x)
        for (int y = 0; y < 17; ++y)
            drawtile(x, y, 11);
    EXPECT_TRUE(all_pixels(buffer, 0, 0, 2, 119, 0, 0, 0));
    EXPECT_TRUE(all_pixels(buffer, 157, 0, 159, 119, 0, 0, 0));
    EXPECT_TRUE(all_pixels(buffer, 0, 119, 159, 119, 0, 0, 0));
    EXPECT_TRUE(all_pixels(buffer, 3, 0, 156, 118, 11, 100, 200));
}

TEST_F(CanvasTest, MaskedTilesLetTheGroundShowThroughTheMaskColour)
{
    // Tile 200 gets a mask-colour left half.
    rectfill(sheet, 0, 70, 2, 76, makecol(255, 0, 255));
    drawtile(4, 4, 11);
    mdrawtile(4, 4, 200);
    const int px = 4 * 7 + 3, py = 4 * 7;
    EXPECT_TRUE(all_pixels(buffer, px, py, px + 2, py + 6, 11, 100, 200));
    EXPECT_TRUE(all_pixels(buffer, px + 3, py, px + 6, py + 6, 200, 100, 200));

    // Drawn opaque, the same tile paints the mask colour itself.
    drawtile(4, 4, 200);
    EXPECT_EQ(rgb_at(buffer, px, py), rgb(255, 0, 255));
}

TEST_F(CanvasTest, TilesGivenABitmapGoThereAndLeaveTheCanvasAlone)
{
    BITMAP* const canvas = buffer;
    BITMAP* other = create_bitmap(160, 120);
    clear_to_color(other, makecol(0, 0, 0));
    rectfill(sheet, 0, 70, 2, 76, makecol(255, 0, 255));  // tile 200's left half is mask
    drawtile(other, 4, 4, 11);
    mdrawtile(other, 4, 4, 200);
    const int px = 4 * 7 + 3, py = 4 * 7;
    EXPECT_TRUE(all_pixels(other, px, py, px + 2, py + 6, 11, 100, 200));
    EXPECT_TRUE(all_pixels(other, px + 3, py, px + 6, py + 6, 200, 100, 200));
    EXPECT_EQ(buffer, canvas);
    EXPECT_TRUE(all_pixels(buffer, 0, 0, 159, 119, 0, 0, 0));
    destroy_bitmap(other);
}

TEST_F(CanvasTest, CellsBesideTheGridAreClippedByTheCanvas)
{
    drawtile(-1, 3, 7);
    // Only the rightmost three columns land, in the left margin.
    EXPECT_TRUE(all_pixels(buffer, 0, 21, 2, 27, 7, 100, 200));
    EXPECT_EQ(rgb_at(buffer, 3, 21), rgb(0, 0, 0));

    clear_to_color(buffer, makecol(0, 0, 0));
    drawtile(3, -1, 7);
    EXPECT_TRUE(all_pixels(buffer, 0, 0, 159, 119, 0, 0, 0));
}

TEST_F(CanvasTest, CodesBeyondTheSheetDrawOnlyWhatLiesInside)
{
    // Row 12 lies below an 84-pixel sheet: nothing is copied.
    drawtile(2, 2, 240);
    EXPECT_TRUE(all_pixels(buffer, 0, 0, 159, 119, 0, 0, 0));
}

TEST_F(CanvasTest, WithoutASheetNothingIsDrawn)
{
    tilemap = nullptr;
    drawtile(2, 2, 11);
    mdrawtile(2, 2, 200);
    EXPECT_TRUE(all_pixels(buffer, 0, 0, 159, 119, 0, 0, 0));
    tilemap = sheet;
}

}  // namespace
