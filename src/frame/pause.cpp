// SPDX-License-Identifier: GPL-3.0-or-later
// Pause and mute.  The keys are counted on the library's input thread, which
// must not wait on anything; the main thread takes them between passes of
// the screen loop, where it alone changes the pause, the music and the file.
#include "frame/pause.h"

#include "frame/music.h"
#include "platform/desktop.h"

#include <allegro.h>
#include <aldumb.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int releasebit = 0x80;  // set in a low-level scancode for a release
constexpr int pausepollms = 10;   // a paused pass's rest

std::atomic<int> pausepresses{0};
std::atomic<int> mutepresses{0};
// Keys down, so that the keyboard's repeats of a held key count once.
std::atomic<bool> pdown{false}, mdown{false}, pausedown{false};
bool (*pausekeyup)() = nullptr;

PauseState state;

void count(std::atomic<bool>& down, bool press, std::atomic<int>& presses)
{
    if (press && !down)
        ++presses;
    down = press;
}

void onkey(int scancode)
{
    const bool press = !(scancode & releasebit);
    switch (scancode & ~releasebit) {
    case KEY_P:
        count(pdown, press, pausepresses);
        break;
    case KEY_PAUSE:
        // The library sends every other press of this key as its release,
        // the keyboard's repeats of it too, and never the key's own release:
        // the main thread says when it is up (play_controls).
        count(pausedown, true, pausepresses);
        break;
    case KEY_M:
        count(mdown, press, mutepresses);
        break;
    default:
        break;
    }
}

void music_follows() { pause_music(paused); }

// The timer and the music follow the state; true when the pause began or ended.
bool follow(bool was)
{
    paused = state.paused();
    if (paused == was)
        return false;
    music_follows();
    return true;
}

}  // namespace

void PauseState::press(bool ingame)
{
    if (ingame)
        chosen = !chosen;
}

void PauseState::focus(bool has) { unfocused = !has; }

void PauseState::newscreen() { chosen = false; }

void draw_pause_sign(BITMAP* dest, int x, int y, int scale)
{
    BITMAP* sign = create_bitmap(pausesignw, pausesignh);
    if (!sign)
        return;
    const int white = makecol(255, 255, 255);
    clear_to_color(sign, makecol(0, 0, 0));
    rect(sign, 0, 0, pausesignw - 1, pausesignh - 1, white);
    const char* const text = "paused";
    textout_ex(sign, font, text, (pausesignw - text_length(font, text)) / 2, (pausesignh - text_height(font)) / 2,
               white, -1);
    stretch_blit(sign, dest, 0, 0, pausesignw, pausesignh, x + pausesignx * scale, y + pausesigny * scale,
                 pausesignw * scale, pausesignh * scale);
    destroy_bitmap(sign);
}

void watch_play_keys(bool (*pauseup)())
{
    pausekeyup = pauseup;
    keyboard_lowlevel_callback = onkey;
}

void begin_screen()
{
    state.newscreen();
    paused = state.paused();
    music_follows();  // also a player started between two screens
}

bool play_controls(bool ingame)
{
    const bool was = state.paused();
    if (pausedown && pausekeyup && pausekeyup())
        pausedown = false;
    for (int n = pausepresses.exchange(0); n > 0; --n)
        state.press(ingame);
    state.focus(!unfocused);
    if (mutepresses.exchange(0) % 2 && ingame) {
        set_music_muted(!music_muted());
        remember_mute(music_muted());
    }
    return follow(was);
}

void rest_while_paused() { std::this_thread::sleep_for(std::chrono::milliseconds(pausepollms)); }
