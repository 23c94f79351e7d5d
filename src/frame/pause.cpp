// SPDX-License-Identifier: GPL-3.0-or-later
// Pause, mute and pace.  The keys are counted on the library's input thread, which
// must not wait on anything; the main thread takes them between passes of
// the screen loop, where it alone changes the pause, the music and the file.
#include "frame/pause.h"

#include "frame/canvas.h"
#include "frame/flags.h"
#include "frame/music.h"
#include "platform/desktop.h"
#include "platform/gamepad.h"
#include "platform/keys.h"
#include "platform/settings.h"

#include <allegro.h>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

constexpr int releasebit = 0x80;  // set in a low-level scancode for a release
constexpr int pausepollms = 10;   // a paused pass's rest

std::atomic<int> pausepresses{0};
std::atomic<int> mutepresses{0};
std::atomic<int> fasterpresses{0}, slowerpresses{0}, steppresses{0};
int pace = 1;
int singlesteps = 0;  // '.' presses taken while a recorded game shown was paused
// Keys down, so that the keyboard's repeats of a held key count once.
std::atomic<bool> pdown{false}, mdown{false}, pausedown{false};
bool (*pausekeyup)() = nullptr;

PauseState state;
BITMAP* withsign = nullptr;  // the canvas with the sign over it, as presented while paused
struct Area {
    int x, y, w, h;
};
std::optional<Area> keepclear;  // what the sign must leave visible

bool overlap(const Area& a, int x, int y, int w, int h)
{
    return a.x < x + w && x < a.x + a.w && a.y < y + h && y < a.y + a.h;
}

// The picture to present: the canvas, or a copy of it with the sign over it.
BITMAP* picture()
{
    if (!paused)
        return buffer;
    if (!withsign)
        withsign = create_bitmap(screenwidth, screenheight);
    if (!withsign)
        return buffer;
    blit(buffer, withsign, 0, 0, 0, 0, screenwidth, screenheight);
    const bool below = !keepclear || !overlap(*keepclear, pausesignx - 1, pausesigny - 1, pausesignw + 2, pausesignh + 2);
    const int x0 = below ? pausesignx : pausesignx2, y0 = below ? pausesigny : pausesigny2;
    const int white = makecol(255, 255, 255);
    const int x1 = x0 + pausesignw - 1, y1 = y0 + pausesignh - 1;
    rectfill(withsign, x0, y0, x1, y1, makecol(0, 0, 0));
    rect(withsign, x0, y0, x1, y1, white);
    const char* const text = "paused";
    textout_ex(withsign, font, text, x0 + (pausesignw - text_length(font, text)) / 2,
               y0 + (pausesignh - text_height(font)) / 2, white, -1);
    return withsign;
}

void count(std::atomic<bool>& down, bool press, std::atomic<int>& presses)
{
    if (press && !down)
        ++presses;
    down = press;
}

void onkey(int scancode)
{
    const bool press = !(scancode & releasebit);
    int code = scancode & ~releasebit;
    // A key the player chose acts as the game's own, here and in key[].
    if (const int own = chosen_key_for(code)) {
        lay_chosen_key(code, press);
        code = own;
    }
    switch (code) {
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
    case KEY_EQUALS:  // the main keyboard's + (with Shift, or without)
    case KEY_PLUS_PAD:
        fasterpresses += press;
        break;
    case KEY_MINUS:
    case KEY_MINUS_PAD:
        slowerpresses += press;
        break;
    case KEY_STOP:
    case KEY_DEL_PAD:  // the keypad's '.'
        steppresses += press;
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

void watch_play_keys(bool (*pauseup)())
{
    pausekeyup = pauseup;
    keyboard_lowlevel_callback = onkey;
}

void keep_sign_clear_of(int x, int y, int w, int h) { keepclear = Area{x, y, w, h}; }

int playback_pace() { return pace; }

bool take_single_step()
{
    if (singlesteps == 0)
        return false;
    --singlesteps;
    return true;
}

void begin_screen()
{
    keepclear.reset();
    pace = 1;
    singlesteps = 0;
    state.newscreen();
    paused = state.paused();
    music_follows();  // also a player started between two screens
}

bool play_controls(bool ingame, bool watched)
{
    const bool was = state.paused();
    const int pacewas = pace;
    for (int n = fasterpresses.exchange(0); n > 0 && watched && pace < maxpace; --n)
        pace *= 2;
    for (int n = slowerpresses.exchange(0); n > 0 && watched && pace > 1; --n)
        pace /= 2;
    const int steps = steppresses.exchange(0);
    if (pausedown && pausekeyup && pausekeyup())
        pausedown = false;
    for (int n = pausepresses.exchange(0) + take_start_presses(); n > 0; --n)
        state.press(ingame);
    state.focus(window_focused());
    if (mutepresses.exchange(0) % 2) {
        set_music_muted(!music_muted());
        Choices kept;
        kept.mute = music_muted();
        keep_settings(kept);
    }
    if (watched && state.paused())
        singlesteps += steps;
    return follow(was) || pace != pacewas;
}

void rest_while_paused() { std::this_thread::sleep_for(std::chrono::milliseconds(pausepollms)); }

void present_canvas() { present(picture()); }

void present_canvas_if_changed() { present_if_changed(picture()); }
