// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's card and the story pages: step counts, the key buffer, the
// mouse, and the texts on the canvas.
#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless.h"
#include "screens/intro.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class IntroStoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_allegro();
        release_input();
    }
    void TearDown() override { release_input(); }
};

// Steps the intro until it is done; the number of steps it took.
int steps_until_intro_ends(int limit)
{
    for (int i = 1; i <= limit; ++i) {
        IntroLoop::logic();
        if (IntroLoop::quitcondition())
            return i;
    }
    return -1;
}

// Also when entered after a story that ran long and ended.
TEST_F(IntroStoryTest, IntroEndsByItselfAtItsSixtyFirstStep)
{
    titletimer = 99;
    finishedtitle = true;
    IntroLoop::initialize();
    EXPECT_FALSE(IntroLoop::quitcondition());
    EXPECT_EQ(steps_until_intro_ends(100), 61);
}

TEST_F(IntroStoryTest, IntroEndsAtTheNextStepOnAKeyOrTheLeftButtonOnly)
{
    IntroLoop::initialize();
    IntroLoop::logic();
    mouse_b = 2;  // right button
    EXPECT_EQ(steps_until_intro_ends(5), -1);
    mouse_b = 1;
    EXPECT_EQ(steps_until_intro_ends(5), 1);
    mouse_b = 0;

    IntroLoop::initialize();
    IntroLoop::logic();
    simulate_keypress(' ');
    EXPECT_EQ(steps_until_intro_ends(5), 1);
    EXPECT_TRUE(keypressed()) << "the key that ended the intro stays in the buffer";
}

TEST_F(IntroStoryTest, SevenKeysTurnTheSevenPagesAndEndTheStory)
{
    titletimer = 100;
    StartingLoop::initialize();
    for (int page = 0; page <= 6; ++page) {
        ASSERT_EQ(frame, page);
        ASSERT_FALSE(StartingLoop::quitcondition());
        StartingLoop::logic();  // no key: the page stays
        ASSERT_EQ(frame, page);
        simulate_keypress('a');
        StartingLoop::logic();
        EXPECT_FALSE(keypressed()) << "every step empties the key buffer";
    }
    EXPECT_EQ(frame, 6);
    EXPECT_TRUE(StartingLoop::quitcondition());
}

TEST_F(IntroStoryTest, AKeyTakenWithEscDownEndsTheStoryFromAnyPage)
{
    titletimer = 100;
    StartingLoop::initialize();
    simulate_keypress('a');
    StartingLoop::logic();
    ASSERT_EQ(frame, 1);
    key[KEY_ESC] = 1;
    StartingLoop::logic();  // Esc down but no key waiting: nothing
    EXPECT_FALSE(StartingLoop::quitcondition());
    simulate_keypress(27);
    StartingLoop::logic();
    EXPECT_TRUE(StartingLoop::quitcondition());
    EXPECT_EQ(frame, 1);
}

TEST_F(IntroStoryTest, StoryKeysCountOnlyOnceTheSharedTimerPassesTen)
{
    // The story counts on from the intro's steps: an intro ended at its 4th
    // step leaves 4, so keys of the story's first 6 steps are thrown away.
    IntroLoop::initialize();
    for (int i = 0; i < 4; ++i)
        IntroLoop::logic();
    simulate_keypress('a');  // waiting when the story starts: thrown away on entry
    StartingLoop::initialize();
    EXPECT_FALSE(keypressed());
    for (int i = 0; i < 6; ++i) {
        simulate_keypress('a');
        StartingLoop::logic();
    }
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(titletimer, 10);
    simulate_keypress('a');
    StartingLoop::logic();
    EXPECT_EQ(frame, 1);
}

// The card and every story page, against the recorded screenshots.
TEST_F(IntroStoryTest, IntroAndStoryPagesDrawTheRecordedPictures)
{
    IntroLoop::draw();
    EXPECT_TRUE(canvas_shows("docs/screen-intro.png")) << "intro";
    for (int page = 0; page < storypages; ++page) {
        frame = page;
        StartingLoop::draw();
        // The README shows the last page; the others are recorded beside the tests.
        const std::string picture = page == storypages - 1
                                        ? "docs/screen-story.png"
                                        : "tests/data/screens/story-" + std::to_string(page) + ".png";
        EXPECT_TRUE(canvas_shows(picture)) << "story page " << page;
    }
}

// Every line whole on the canvas, below the one before it, and no two pages
// alike, so that turning a page always changes the picture.
TEST_F(IntroStoryTest, StoryLinesFitTheCanvasAndEveryPageLooksDifferent)
{
    std::vector<BITMAP*> pictures;
    for (int page = 0; page < storypages; ++page) {
        const std::vector<StoryLine> lines = storylines(page);
        ASSERT_FALSE(lines.empty()) << "page " << page;
        int below = 0;
        for (const StoryLine& l : lines) {
            EXPECT_GE(l.x, 0) << l.text;
            EXPECT_LE(l.x + text_length(font, l.text), screenwidth) << l.text;
            EXPECT_GE(l.y, below) << l.text;
            below = l.y + text_height(font);
            EXPECT_LE(below, screenheight) << l.text;
        }
        frame = page;
        StartingLoop::draw();
        pictures.push_back(create_bitmap(screenwidth, screenheight));
        blit(buffer, pictures.back(), 0, 0, 0, 0, screenwidth, screenheight);
        for (int before = 0; before < page; ++before)
            EXPECT_NE(differing_pixels(pictures[before], pictures.back()), 0) << "pages " << before << " and " << page;
    }
    for (BITMAP* b : pictures)
        destroy_bitmap(b);
}

}  // namespace
