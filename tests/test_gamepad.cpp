// SPDX-License-Identifier: GPL-3.0-or-later
// The first gamepad as keys, through the library's joystick state: joy[0] is
// filled as its Linux driver fills it, then the keys the screens read are
// checked.
#include "frame/flags.h"
#include "headless.h"
#include "platform/gamepad.h"
#include "screens/game.h"
#include "screens/gameover.h"
#include "screens/intro.h"
#include "screens/title.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What the keyboard writes for a key it holds: -1 in the library's plain
// char, which reads 255 where char is unsigned (ARM).
constexpr char keyboardheld = static_cast<char>(-1);

// Keys by letter, as set_keys names them.
const struct {
    char letter;
    int scancode, ascii;
} padkeys[] = {{'U', KEY_UP, 0},       {'D', KEY_DOWN, 0},     {'L', KEY_LEFT, 0},
               {'R', KEY_RIGHT, 0},    {'S', KEY_SPACE, ' '}, {'E', KEY_ESC, 27}};

// The keys down in key[], as letters.
std::string held()
{
    std::string down;
    for (const auto& k : padkeys)
        if (key[k.scancode])
            down += k.letter;
    return down;
}

// The key buffer, emptied, as letters ('?' for a code no pad key makes).
std::string presses()
{
    std::string got;
    while (keypressed()) {
        const int c = readkey();
        char letter = '?';
        for (const auto& k : padkeys)
            if (c == (k.scancode << 8 | k.ascii))
                letter = k.letter;
        got += letter;
    }
    return got;
}

// A joystick driver whose reads end as the kernel's for the pad: nothing
// wrong (0), nothing to read (EAGAIN), or the pad gone (ENODEV, or ENOTCONN
// for a file system that served it).  The library's driver keeps only errno.
int readerror = 0;
int poll_pad()
{
    if (readerror)
        errno = readerror;
    return 0;
}
JOYSTICK_DRIVER standin = {0, "", "", "stand-in", nullptr, nullptr, poll_pad, nullptr, nullptr, nullptr, nullptr};

// The stick layout of Linux's Xbox-style pad: left stick, trigger and right
// stick's x, right stick's y and trigger, d-pad; all at rest.
constexpr int leftstick = 0, dpad = 3;

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_allegro();
        release_input();
        readerror = 0;
        joystick_driver = &standin;
        connect(4, 11);
    }
    void TearDown() override
    {
        joystick_driver = nullptr;
        num_joysticks = 0;
        take_gamepad();
        release_input();
    }
    // A pad of `sticks` two-axis sticks and `buttons` buttons, taken at rest.
    static void connect(int sticks, int buttons)
    {
        std::memset(&joy[0], 0, sizeof joy[0]);
        num_joysticks = 1;
        joy[0].flags = JOYFLAG_ANALOGUE;
        joy[0].num_sticks = sticks;
        joy[0].num_buttons = buttons;
        for (int s = 0; s < sticks; ++s) {
            joy[0].stick[s].flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
            joy[0].stick[s].num_axis = 2;
        }
        take_gamepad();
    }
    static void push(int stick, int x, int y)
    {
        joy[0].stick[stick].axis[0].pos = x;
        joy[0].stick[stick].axis[1].pos = y;
    }
    static void buttons(unsigned down)
    {
        for (int b = 0; b < MAX_JOYSTICK_BUTTONS; ++b)
            joy[0].button[b].b = (down >> b) & 1;
    }
};

// One pass: the left stick, the d-pad and the buttons (bit n for button n)
// as they stand, and the keys held after it.
struct PadStep {
    int lx, ly, dx, dy;
    unsigned buttons;
    const char* held;
};
struct PadCase {
    const char* name;
    std::vector<PadStep> steps;
    const char* presses;  // the key buffer after the last pass
};

void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }

class GamepadSteps : public GamepadTest, public ::testing::WithParamInterface<PadCase> {};

TEST_P(GamepadSteps, HoldsAndPressesTheKeysItStandsFor)
{
    const PadCase& c = GetParam();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const PadStep& s = c.steps[i];
        push(leftstick, s.lx, s.ly);
        push(dpad, s.dx, s.dy);
        buttons(s.buttons);
        poll_gamepad();
        EXPECT_EQ(held(), s.held) << "after pass " << i;
    }
    EXPECT_EQ(presses(), c.presses);
}

constexpr int full = 127, dz = paddeadzone;
constexpr unsigned b0 = 1, b1 = 2, b7 = 1 << 7;

INSTANTIATE_TEST_SUITE_P(
    Passes, GamepadSteps,
    ::testing::Values(
        PadCase{"AtRest", {{0, 0, 0, 0, 0, ""}}, ""},
        PadCase{"LeftStickUp", {{0, -128, 0, 0, 0, "U"}}, "U"},
        PadCase{"LeftStickDown", {{0, full, 0, 0, 0, "D"}}, "D"},
        PadCase{"LeftStickLeft", {{-128, 0, 0, 0, 0, "L"}}, "L"},
        PadCase{"LeftStickRight", {{full, 0, 0, 0, 0, "R"}}, "R"},
        PadCase{"DpadUp", {{0, 0, 0, -full, 0, "U"}}, "U"},
        PadCase{"DpadDown", {{0, 0, 0, full, 0, "D"}}, "D"},
        PadCase{"DpadLeft", {{0, 0, -full, 0, 0, "L"}}, "L"},
        PadCase{"DpadRight", {{0, 0, full, 0, 0, "R"}}, "R"},
        PadCase{"StickAndDpadHoldAnArrowEach", {{full, 0, 0, -full, 0, "UR"}}, "UR"},
        PadCase{"InsideTheDeadzone", {{dz - 1, 0, 0, 1 - dz, 0, ""}}, ""},
        PadCase{"AtTheDeadzone", {{-dz, 0, 0, dz, 0, "DL"}}, "DL"},
        PadCase{"TheFurtherAxisWins", {{100, -70, -70, 100, 0, "DR"}}, "DR"},
        PadCase{"AnEvenDiagonalFromRestIsVertical", {{90, 90, 0, 0, 0, "D"}}, "D"},
        PadCase{"RollingOnTheDpadKeepsTheArrowHeld",
                {{0, 0, 0, -full, 0, "U"}, {0, 0, full, -full, 0, "U"}, {0, 0, full, 0, 0, "R"}}, "UR"},
        PadCase{"RollingBackKeepsItToo",
                {{0, 0, full, 0, 0, "R"}, {0, 0, full, full, 0, "R"}, {0, 0, 0, full, 0, "D"}}, "RD"},
        PadCase{"AHeldArrowPressesOnce",
                {{0, -128, 0, 0, 0, "U"}, {0, -100, 0, 0, 0, "U"}, {0, -128, 0, 0, 0, "U"}}, "U"},
        PadCase{"ReleaseLetsGoAndTheNextPushPressesAgain",
                {{0, -128, 0, 0, 0, "U"}, {0, 0, 0, 0, 0, ""}, {0, -128, 0, 0, 0, "U"}}, "UU"},
        PadCase{"FirstButtonIsSpaceOncePerPress",
                {{0, 0, 0, 0, b0, "S"}, {0, 0, 0, 0, b0, "S"}, {0, 0, 0, 0, b0, "S"}, {0, 0, 0, 0, 0, ""},
                 {0, 0, 0, 0, b0, "S"}},
                "SS"},
        PadCase{"SecondButtonIsEsc", {{0, 0, 0, 0, b1, "E"}, {0, 0, 0, 0, b1, "E"}, {0, 0, 0, 0, 0, ""}}, "E"},
        PadCase{"StartIsSpace", {{0, 0, 0, 0, b7, "S"}, {0, 0, 0, 0, 0, ""}}, "S"},
        PadCase{"FirstAndStartTogetherAreOneSpace", {{0, 0, 0, 0, b0 | b7, "S"}, {0, 0, 0, 0, b7, "S"}}, "S"},
        PadCase{"SecondAndStartAreEscAndSpace", {{0, 0, 0, 0, b1 | b7, "SE"}, {0, 0, 0, 0, b7, "S"}}, "SE"},
        PadCase{"OtherButtonsDoNothing", {{0, 0, 0, 0, 0x7ff & ~(b0 | b1 | b7), ""}}, ""},
        PadCase{"EverythingAtOnce", {{-full, 0, 0, full, b0 | b1, "DLSE"}, {0, 0, 0, 0, 0, ""}}, "DLSE"}),
    [](const ::testing::TestParamInfo<PadCase>& info) { return std::string(info.param.name); });

TEST_F(GamepadTest, TheRightStickAndTheTriggersAreNotArrows)
{
    push(1, -128, full);
    push(2, full, -128);
    poll_gamepad();
    EXPECT_EQ(held(), "");
    EXPECT_EQ(presses(), "");
}

// Which button is start depends on the pad's layout; the second is always Esc.
struct StartCase {
    int buttons, pressed;
    const char* key;  // "S" for start (Space, and a press counted), "E" for Esc
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << "button " << c.pressed << " of " << c.buttons; }

class GamepadStart : public GamepadTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(GamepadStart, StartIsSpaceAndCountedTheSecondButtonIsEsc)
{
    const StartCase& c = GetParam();
    take_start_presses();
    connect(4, c.buttons);
    buttons(1u << c.pressed);
    poll_gamepad();
    poll_gamepad();  // held: still one press
    EXPECT_EQ(held(), c.key);
    EXPECT_EQ(presses(), c.key);
    EXPECT_EQ(take_start_presses(), std::string(c.key) == "S" ? 1 : 0);
    EXPECT_EQ(take_start_presses(), 0) << "taken";
}

INSTANTIATE_TEST_SUITE_P(Layouts, GamepadStart,
                         ::testing::Values(StartCase{11, 7, "S"},    // Xbox-style: start
                                           StartCase{11, 9, ""},     // its left stick's click
                                           StartCase{13, 9, "S"},    // PlayStation-style: options
                                           StartCase{13, 7, ""},     // its right trigger
                                           StartCase{10, 9, "S"},    // a plain USB pad: start
                                           StartCase{12, 9, "S"},
                                           StartCase{8, 7, ""},      // no start known
                                           StartCase{8, 1, "E"},
                                           StartCase{2, 1, "E"}));

TEST_F(GamepadTest, TheKeyboardKeepsTheKeysItHolds)
{
    // Held on the keyboard before the pad: the pad's
    // release leaves it held.
    key[KEY_UP] = keyboardheld;
    push(dpad, 0, -full);
    poll_gamepad();
    push(dpad, 0, 0);
    poll_gamepad();
    EXPECT_EQ(key[KEY_UP], keyboardheld);

    // Pressed on the keyboard while the pad holds it: the same.
    key[KEY_UP] = 0;
    push(dpad, 0, -full);
    poll_gamepad();
    key[KEY_UP] = keyboardheld;
    push(dpad, 0, 0);
    poll_gamepad();
    EXPECT_EQ(key[KEY_UP], keyboardheld);

    // Let go on the keyboard while the pad still holds it: held again.
    push(dpad, 0, -full);
    poll_gamepad();
    key[KEY_UP] = 0;
    poll_gamepad();
    EXPECT_TRUE(key[KEY_UP]);
    push(dpad, 0, 0);
    poll_gamepad();
    EXPECT_EQ(key[KEY_UP], 0);
}

TEST_F(GamepadTest, AnAxisOffCentreWhenTakenIsATriggerAtRest)
{
    // Six axes and no d-pad: the last stick is the right stick's y and the
    // right trigger, which rests at one end.
    connect(3, 11);
    push(2, 0, -128);
    take_gamepad();
    poll_gamepad();
    EXPECT_EQ(held(), "");
    push(2, 0, full);  // the trigger pulled all the way
    poll_gamepad();
    EXPECT_EQ(held(), "");
    push(2, -128, -128);  // the other axis of that stick still reads
    poll_gamepad();
    EXPECT_EQ(held(), "L");
}

TEST_F(GamepadTest, NoPadChangesNoKey)
{
    num_joysticks = 0;
    take_gamepad();
    key[KEY_DOWN] = keyboardheld;
    push(leftstick, 0, -128);
    push(dpad, -full, 0);
    buttons(~0u);
    poll_gamepad();
    EXPECT_EQ(held(), "D");
    EXPECT_EQ(key[KEY_DOWN], keyboardheld);
    EXPECT_EQ(presses(), "");
}

TEST_F(GamepadTest, AJoystickWithoutButtonsIsNoPad)
{
    // A laptop's accelerometer: three axes, tilted.
    connect(2, 0);
    joy[0].stick[1].num_axis = 1;
    push(leftstick, -128, full);
    poll_gamepad();
    EXPECT_EQ(held(), "");
    EXPECT_EQ(presses(), "");
}

TEST_F(GamepadTest, TakingThePadLetsGoOfWhatItHeld)
{
    push(leftstick, full, 0);
    buttons(b0);
    poll_gamepad();
    ASSERT_EQ(held(), "RS");
    num_joysticks = 0;
    take_gamepad();
    EXPECT_EQ(held(), "");
}

// What the pad held when its read failed, and a key the keyboard holds.
struct VanishCase {
    const char* name;
    int lx, ly, dx, dy;
    unsigned buttons;
    int error;
    int keyboard;        // scancode held on the keyboard meanwhile, or 0
    const char* after;   // keys held after the failed read and later passes
};
void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.name; }

class GamepadVanishes : public GamepadTest, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(GamepadVanishes, AFailedReadLetsGoOfWhatThePadHeld)
{
    const VanishCase& c = GetParam();
    constexpr char bykeyboard = -1;  // what the keyboard writes for a key it holds
    push(leftstick, c.lx, c.ly);
    push(dpad, c.dx, c.dy);
    buttons(c.buttons);
    poll_gamepad();
    presses();
    if (c.keyboard)
        key[c.keyboard] = bykeyboard;
    readerror = c.error;
    poll_gamepad();
    EXPECT_EQ(held(), c.after) << "after the failed read";
    // joy[] still shows the last state, as the library leaves it: later
    // passes must not hold it again, whatever the reads do.
    readerror = 0;
    poll_gamepad();
    EXPECT_EQ(held(), c.after) << "on the passes after";
    if (c.keyboard) {
        EXPECT_EQ(key[c.keyboard], bykeyboard) << "the keyboard's key";
        key[c.keyboard] = 0;
        poll_gamepad();
        EXPECT_EQ(held(), "") << "after the keyboard let go";
    }
    EXPECT_EQ(presses(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Reads, GamepadVanishes,
    ::testing::Values(VanishCase{"AnArrowOfTheStick", 0, -128, 0, 0, 0, ENODEV, 0, ""},
                      VanishCase{"ArrowsAndButtons", -full, 0, 0, full, b0 | b1, ENODEV, 0, ""},
                      VanishCase{"ItsFileSystemGone", full, 0, 0, 0, b7, ENOTCONN, 0, ""},
                      VanishCase{"TheKeyboardKeepsTheSameKey", 0, 0, 0, -full, 0, ENODEV, KEY_UP, "U"},
                      VanishCase{"TheKeyboardKeepsAnotherKey", full, 0, 0, 0, 0, ENODEV, KEY_DOWN, "D"}),
    [](const ::testing::TestParamInfo<VanishCase>& info) { return std::string(info.param.name); });

TEST_F(GamepadTest, NothingToReadKeepsThePad)
{
    readerror = EAGAIN;
    push(dpad, full, 0);
    poll_gamepad();
    EXPECT_EQ(held(), "R");
    push(dpad, 0, 0);
    poll_gamepad();
    push(dpad, -full, 0);
    poll_gamepad();
    EXPECT_EQ(held(), "L");
    EXPECT_EQ(presses(), "RL");
}

TEST_F(GamepadTest, EveryScreenTakesThePadAsKeys)
{
    // The maker's card ends on the first button.
    IntroLoop::initialize();
    buttons(b0);
    poll_gamepad();
    IntroLoop::logic();
    EXPECT_TRUE(IntroLoop::quitcondition());
    buttons(0);
    poll_gamepad();

    // The story: the first button turns a page, the second skips the rest.
    StartingLoop::initialize();
    titletimer = 100;
    buttons(b0);
    poll_gamepad();
    StartingLoop::logic();
    EXPECT_EQ(frame, 1);
    buttons(b1);
    poll_gamepad();
    StartingLoop::logic();
    EXPECT_TRUE(StartingLoop::quitcondition());
    EXPECT_EQ(frame, 1);
    buttons(0);
    poll_gamepad();

    // The title menu: Down on the d-pad to Exit, the first button takes it.
    quit = false;
    TitleLoop::initialize();
    const struct {
        int dy;
        unsigned buttons;
    } title[] = {{0, 0}, {full, 0}, {0, 0}, {0, b0}};
    for (const auto& s : title) {
        push(dpad, 0, s.dy);
        buttons(s.buttons);
        poll_gamepad();
        TitleLoop::logic();
    }
    EXPECT_EQ(TitleLoop::selected, 1);
    EXPECT_TRUE(quit);
    quit = false;

    // The game's keys, which a recording keeps, come from the same key state.
    buttons(0);
    push(dpad, 0, 0);
    push(leftstick, -128, 0);
    buttons(b1);
    poll_gamepad();
    const Keys k = keyboard_keys();
    EXPECT_TRUE(k.left && k.esc);
    EXPECT_FALSE(k.up || k.down || k.right);
    push(leftstick, 0, 0);
    buttons(0);
    poll_gamepad();

    // The game-over screen ends on a press once its first second is over.
    GameOverLoop::initialize();
    titletimer = 100;
    buttons(b1);
    poll_gamepad();
    GameOverLoop::logic();
    EXPECT_TRUE(GameOverLoop::quitcondition());
}

}  // namespace
