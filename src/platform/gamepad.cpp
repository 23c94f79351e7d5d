// SPDX-License-Identifier: GPL-3.0-or-later
// Laying the first pad onto the keys.  joy[] changes only in poll_joystick, on
// the loop's thread; key[] is also written by the library's input thread, so
// a key is taken and let go by compare-and-swap, never over the keyboard's
// own value.
#include "platform/gamepad.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char padheld = 2;  // the keyboard writes -1 for a key it holds

enum PadKey { up, down, left, right, space, esc, padkeys, none = -1 };
constexpr struct {
    int scancode, ascii;
} keyof[padkeys] = {{KEY_UP, 0}, {KEY_DOWN, 0}, {KEY_LEFT, 0}, {KEY_RIGHT, 0}, {KEY_SPACE, ' '}, {KEY_ESC, 27}};

bool havepad = false;
bool startdown = false;  // the start button, at the last poll
int startpresses = 0;    // since the last take_start_presses
bool wanted[padkeys] = {};                       // what the pad stood for at the last poll
int arrowof[2] = {none, none};                   // the arrow each stick read gives
bool trigger[MAX_JOYSTICK_STICKS][MAX_JOYSTICK_AXIS] = {};  // off centre when taken

void hold(int scancode, bool down)
{
    char expected = down ? 0 : padheld;
    __atomic_compare_exchange_n(&key[scancode], &expected, down ? padheld : 0, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
}

int axis(int stick, int a)
{
    const JOYSTICK_STICK_INFO& s = joy[0].stick[stick];
    return a < s.num_axis && !trigger[stick][a] ? s.axis[a].pos : 0;
}

// One arrow per stick: the axis pushed further wins; a diagonal pushed
// evenly (a d-pad's) keeps the arrow the stick already gives, else is vertical.
int arrow(int stick, int before)
{
    const int x = axis(stick, 0), y = axis(stick, 1);
    if (std::abs(x) < paddeadzone && std::abs(y) < paddeadzone)
        return none;
    const int across = x < 0 ? left : right, along = y < 0 ? up : down;
    if (std::abs(x) != std::abs(y))
        return std::abs(x) > std::abs(y) ? across : along;
    return before == across ? across : along;
}

// Linux's joystick interface numbers a pad's buttons in one order (south,
// east, north, west, shoulders, triggers, select, start...), so start is the
// eighth on an Xbox-style pad (11 buttons) and the tenth on the others that
// have one; a pad of fewer than ten buttons has none known.
int startbutton(int buttons)
{
    return buttons == 11 ? 7 : buttons >= 10 ? 9 : -1;
}

bool button(int b) { return b >= 0 && b < joy[0].num_buttons && joy[0].button[b].b; }

void let_go()
{
    for (int k = 0; k < padkeys; ++k) {
        hold(keyof[k].scancode, false);
        wanted[k] = false;
    }
    arrowof[0] = arrowof[1] = none;
    startdown = false;
}

}  // namespace

void install_gamepad()
{
    const std::string error = allegro_error;
    if (install_joystick(JOY_TYPE_AUTODETECT) == 0 && num_joysticks > 0) {
        poll_joystick();  // the state the pad had when opened
        take_gamepad();
    } else {
        remove_joystick();
        havepad = false;
    }
    std::snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "%s", error.c_str());
}

void take_gamepad()
{
    let_go();
    // Without a button it is no pad: a laptop's accelerometer shows as such a joystick.
    havepad = num_joysticks > 0 && joy[0].num_buttons > 0;
    for (int s = 0; s < MAX_JOYSTICK_STICKS; ++s)
        for (int a = 0; a < MAX_JOYSTICK_AXIS; ++a)
            trigger[s][a] = havepad && std::abs(joy[0].stick[s].axis[a].pos) >= paddeadzone;
}

void poll_gamepad()
{
    if (!havepad)
        return;
    // The library's driver drops a failed read unseen and leaves joy[] as it
    // was, the pad's last press held for good; the read's errno is the only
    // sign.  Nothing to read is EAGAIN.
    errno = 0;
    poll_joystick();
    const int failure = errno;
    if (failure != 0 && failure != EAGAIN && failure != EINTR) {
        std::fprintf(stderr, "Brakmoor: the gamepad stopped answering (%s); what it held is let go\n",
                     std::strerror(failure));
        let_go();
        havepad = false;
        return;
    }
    bool want[padkeys] = {};
    // The first stick is the main directional control (a left stick, or the
    // d-pad of a pad with nothing else); Linux puts a d-pad's axes last.
    const int last = joy[0].num_sticks - 1;
    const int sticks[2] = {0, last > 0 && joy[0].stick[last].num_axis == 2 ? last : -1};
    for (int i = 0; i < 2; ++i) {
        arrowof[i] = sticks[i] < 0 ? none : arrow(sticks[i], arrowof[i]);
        if (arrowof[i] != none)
            want[arrowof[i]] = true;
    }
    // Start is Space, which takes the title's choice and turns the story's
    // page, and its presses are counted for the screen loop, which pauses a
    // game by them: it never leaves the program or abandons a game.
    const bool start = button(startbutton(joy[0].num_buttons));
    startpresses += start && !startdown;
    startdown = start;
    want[space] = button(0) || start;
    want[esc] = button(1);
    for (int k = 0; k < padkeys; ++k) {
        // Held again on every pass: the keyboard's release of the same key
        // while the pad still holds it must not let it go for good.
        hold(keyof[k].scancode, want[k]);
        if (want[k] && !wanted[k])
            simulate_keypress(keyof[k].scancode << 8 | keyof[k].ascii);
        wanted[k] = want[k];
    }
}

int take_start_presses()
{
    const int n = startpresses;
    startpresses = 0;
    return n;
}
