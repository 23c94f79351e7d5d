// SPDX-License-Identifier: GPL-3.0-or-later
// The chosen keys.  The table is written at start-up, before the keyboard
// is read, and only read after; the arrows it holds are taken and let go by
// compare-and-swap, as the gamepad's are, because the library's input thread
// writes key[] too.
#include "platform/keys.h"

#include <allegro.h>
#include <atomic>
#include <cstring>

namespace {

constexpr char chosenheld = 3;  // key[] of an arrow a chosen key holds (the keyboard's is -1, the pad's 2)

struct Named {
    const char* name;
    int scancode;
};
const Named named[] = {
    {"a", KEY_A}, {"b", KEY_B}, {"c", KEY_C}, {"d", KEY_D}, {"e", KEY_E}, {"f", KEY_F}, {"g", KEY_G},
    {"h", KEY_H}, {"i", KEY_I}, {"j", KEY_J}, {"k", KEY_K}, {"l", KEY_L}, {"m", KEY_M}, {"n", KEY_N},
    {"o", KEY_O}, {"p", KEY_P}, {"q", KEY_Q}, {"r", KEY_R}, {"s", KEY_S}, {"t", KEY_T}, {"u", KEY_U},
    {"v", KEY_V}, {"w", KEY_W}, {"x", KEY_X}, {"y", KEY_Y}, {"z", KEY_Z},
    {"0", KEY_0}, {"1", KEY_1}, {"2", KEY_2}, {"3", KEY_3}, {"4", KEY_4},
    {"5", KEY_5}, {"6", KEY_6}, {"7", KEY_7}, {"8", KEY_8}, {"9", KEY_9},
    {"pad0", KEY_0_PAD}, {"pad1", KEY_1_PAD}, {"pad2", KEY_2_PAD}, {"pad3", KEY_3_PAD}, {"pad4", KEY_4_PAD},
    {"pad5", KEY_5_PAD}, {"pad6", KEY_6_PAD}, {"pad7", KEY_7_PAD}, {"pad8", KEY_8_PAD}, {"pad9", KEY_9_PAD},
    {"pad/", KEY_SLASH_PAD}, {"pad*", KEY_ASTERISK}, {"padenter", KEY_ENTER_PAD},
    {"up", KEY_UP}, {"down", KEY_DOWN}, {"left", KEY_LEFT}, {"right", KEY_RIGHT},
};

// The game's own key for each GameKey.
constexpr int ownkey[gamekeys] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_P, KEY_M};
const char* const entryname[gamekeys] = {"key_up", "key_down", "key_left", "key_right", "key_pause", "key_mute"};
const char* const role[gamekeys] = {"Up", "Down", "Left", "Right", "pause", "mute"};

std::atomic<int> standsfor[KEY_MAX];  // by scancode: the own key it was chosen for, or 0

// The game's own key `scancode` is, for what, or -1 (Esc and Space, which no
// choice may take, are -2).
int own(int scancode)
{
    for (int k = 0; k < gamekeys; ++k)
        if (ownkey[k] == scancode)
            return k;
    return scancode == KEY_PAUSE ? static_cast<int>(GameKey::pause)
           : scancode == KEY_ESC || scancode == KEY_SPACE ? -2
                                                          : -1;
}

}  // namespace

const char* key_entry(GameKey k) { return entryname[static_cast<int>(k)]; }

const char* const keynames = "a letter, a digit, pad0 to pad9, pad/, pad*, padenter, up, down, left or right";

std::optional<int> key_named(const std::string& name)
{
    for (const Named& n : named)
        if (name == n.name)
            return n.scancode;
    return std::nullopt;
}

std::string key_name(int scancode)
{
    for (const Named& n : named)
        if (scancode == n.scancode)
            return n.name;
    return {};
}

bool choose_key(GameKey k, int scancode, std::string& why)
{
    const int index = static_cast<int>(k);
    if (scancode <= 0 || scancode >= KEY_MAX) {
        why = "no such key";
        return false;
    }
    const int ownfor = own(scancode);
    if (ownfor == -2 || (ownfor >= 0 && ownfor != index)) {
        why = key_name(scancode) + " is the game's own key for " +
              (ownfor >= 0 ? std::string(role[ownfor]) : std::string("something else"));
        return false;
    }
    if (const int taken = standsfor[scancode]) {
        for (int other = 0; other < gamekeys; ++other)
            if (ownkey[other] == taken && other != index) {
                why = key_name(scancode) + " is already chosen for " + entryname[other];
                return false;
            }
    }
    if (ownfor == index)
        return true;  // the key itself: nothing to add
    standsfor[scancode] = ownkey[index];
    return true;
}

void forget_chosen_keys()
{
    for (std::atomic<int>& s : standsfor)
        s = 0;
}

int chosen_key_for(int scancode)
{
    return scancode > 0 && scancode < KEY_MAX ? standsfor[scancode].load() : 0;
}

void lay_chosen_key(int scancode, bool press)
{
    const int arrow = chosen_key_for(scancode);
    if (arrow != KEY_UP && arrow != KEY_DOWN && arrow != KEY_LEFT && arrow != KEY_RIGHT)
        return;
    char expected = press ? 0 : chosenheld;
    __atomic_compare_exchange_n(&key[arrow], &expected, press ? chosenheld : 0, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
}
