// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and switching the display, the canvas's place on it, and the
// desktop's requests: Alt+Enter, the close button and a window's focus arrive
// on the library's input thread and are only flagged there; the screen loop
// acts on them between passes.
#include "platform/desktop.h"

#include "platform/internals.h"
#include "platform/settings.h"
#include "platform/shutdown.h"

#include <allegro.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int presentx = 0;
int presenty = 0;
int presentscale = 4;

namespace {

constexpr int fullscreenwidth = 640;   // the default full-screen mode
constexpr int fullscreenheight = 480;
constexpr int fullscreenscale = 4;
constexpr std::chrono::microseconds restmargin{3000};  // woken this early for the timer thread's jitter
// How long a window manager may take to show a window: a few milliseconds
// as a rule, a second on a machine that is very busy.
constexpr std::chrono::seconds showbound{4};

const unsigned long* neticon = nullptr;  // the window icon given to prepare_desktop
int neticonlength = 0;
std::atomic<bool> switchwanted{false};  // Alt+Enter was pressed
std::atomic<bool> inwindow{false};      // the display is a window the player chose
std::atomic<bool> unfocused{false};     // ... and it is without the focus
int picturew = 160, pictureh = 120;  // the picture's size, from prepare_desktop

DisplayMode shown = DisplayMode::fullscreen;       // what the display is now
DisplayMode lastfullscreen = DisplayMode::fullscreen;  // where Alt+Enter goes from a window
int windowfactor = 1;
int desktopwidth = 0, desktopheight = 0;   // read once, before any mode change
BITMAP* lastpresented = nullptr;           // the low-power loop's copy of the canvas on the display
bool stale = true;                         // the display no longer shows `lastpresented`
bool opened = false;                       // a display has been opened
bool bycompositor = false;                 // the display is a window the compositor shows full screen
bool notshown = false;                     // the window manager did not show the last window asked for

bool same_pixels(BITMAP* a, BITMAP* b)
{
    const std::size_t rowbytes = static_cast<std::size_t>(a->w) * ((bitmap_color_depth(a) + 7) / 8);
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(a->line[y], b->line[y], rowbytes) != 0)
            return false;
    return true;
}

int altenter(int k)
{
    const int scancode = k >> 8;
    // F11, the usual full-screen key of desktop programs, as Alt+Enter.
    if (((scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) && (key_shifts & KB_ALT_FLAG)) || scancode == KEY_F11) {
        switchwanted = true;
        return 0;  // not a key press for the screens that wait for any key
    }
    return k;
}

void closebutton()
{
    request_exit(0);
}

void focusout()
{
    if (inwindow)
        unfocused = true;
}

void focusin()
{
    unfocused = false;
}

// The game's own icon and title on the window, which the library does not set.
void dress_window()
{
    set_window_title("Brakmoor");
    set_window_identity("Brakmoor");
    set_close_button_callback(closebutton);
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_display_switch_callback(SWITCH_OUT, focusout);
    set_display_switch_callback(SWITCH_IN, focusin);
    set_window_icon(neticon, neticonlength);
}

// set_gfx_mode, which a window manager that never shows the window would
// hold up for good: such a window is said once on standard error and
// counts as a mode refused, as does one given up for an exit request.
bool set_mode(int card, int w, int h)
{
    bool shown = true;
    const bool set = set_gfx_mode_within(card, w, h, showbound, exit_requested, shown) == 0;
    if (set && !shown && !exit_requested()) {
        std::fprintf(stderr, "Brakmoor: the window manager did not show the %dx%d window within %d seconds\n", w, h,
                     static_cast<int>(showbound.count()));
        notshown = true;
    }
    return set && shown;
}

// Full screen at the desktop's own size.  On Xwayland that is a window of
// that size which the compositor is asked to show full screen: the library's
// own full-screen window is one the compositor does not manage, and it gets
// no keyboard there.
bool open_desktop_size()
{
    bycompositor = emulated_modes() && set_mode(GFX_AUTODETECT_WINDOWED, desktopwidth, desktopheight);
    return bycompositor || set_mode(GFX_AUTODETECT_FULLSCREEN, desktopwidth, desktopheight);
}

bool open_display(DisplayMode d)
{
    const bool wasbycompositor = bycompositor;
    bycompositor = false;
    int w = fullscreenwidth, h = fullscreenheight, k = fullscreenscale;
    bool ok = false;
    bool desktopsize = d == DisplayMode::desktop;
    if (d == DisplayMode::fullscreen) {
        // Where 640x480 is only emulated (Xwayland scales it to the whole
        // output) or is not there (the screen stays larger, the picture a box
        // in its middle), full screen is at the desktop's own size instead,
        // with square pixels; and if that is refused, as it was.
        desktopsize = emulated_modes();
        if (!desktopsize) {
            ok = set_mode(GFX_AUTODETECT_FULLSCREEN, w, h);
            desktopsize = ok && !current_mode_is(w, h);
        }
        if (desktopsize && !open_desktop_size()) {
            desktopsize = false;
            ok = set_mode(GFX_AUTODETECT_FULLSCREEN, w, h);
        }
        // A desktop that refuses full-screen modes still gets the game, in a window.
        ok = ok || desktopsize || set_mode(GFX_AUTODETECT_WINDOWED, w, h);
    } else if (desktopsize) {
        ok = open_desktop_size();
    } else {
        k = windowfactor;
        w = picturew * k;
        h = pictureh * k;
        ok = set_mode(GFX_AUTODETECT_WINDOWED, w, h);
    }
    if (desktopsize) {
        w = desktopwidth;
        h = desktopheight;
        k = largestscale(w, h);
    }
    if (!ok)
        return false;
    presentscale = k;
    presentx = (w - picturew * k) / 2;
    presenty = (h - pictureh * k) / 2;
    if (w != picturew * k || h != pictureh * k)
        clear_to_color(screen, makecol(0, 0, 0));
    shown = d;
    if (d != DisplayMode::window)
        lastfullscreen = d;
    inwindow = d == DisplayMode::window;
    unfocused = false;
    dress_window();
    if (bycompositor)
        enter_full_screen();
    else if (wasbycompositor)
        leave_full_screen(w, h);
    // A display opened in place of another (Alt+Enter) takes the keyboard,
    // which some desktops leave with no window.
    if (opened)
        focus_display();
    opened = true;
    return true;
}

}  // namespace

int largestscale(int w, int h)
{
    const int k = std::min(w / picturew, h / pictureh);
    return k < 1 ? 1 : k;
}

void prepare_desktop(const unsigned long* icon, int length, const char** xpm, int w, int h)
{
    picturew = w;
    pictureh = h;
    neticon = icon;
    neticonlength = length;
    set_window_hints("brakmoor", "brakmoor", xpm);
}

std::string open_chosen_display(const DisplayWish& wish, int& status)
{
    status = 0;
    keyboard_callback = altenter;
    if (get_desktop_resolution(&desktopwidth, &desktopheight) != 0) {
        desktopwidth = fullscreenwidth;
        desktopheight = fullscreenheight;
    }
    const int fits = largestscale(desktopwidth, desktopheight);
    if (wish.scale && wish.scalemustfit && *wish.scale > fits) {
        status = 2;
        return "brakmoor: --scale " + std::to_string(*wish.scale) + " does not fit this " +
               std::to_string(desktopwidth) + "x" + std::to_string(desktopheight) +
               " desktop: the largest is " + std::to_string(fits);
    }
    const int roomy = largestscale(desktopwidth - windowroomx, desktopheight - windowroomy);
    windowfactor = wish.scale ? std::min(*wish.scale, fits) : roomy;
    const DisplayMode d = wish.mode;
    // A desktop that refuses its own resolution full screen gets a window;
    // one whose window manager does not show the window, full screen.
    if (open_display(d) || (d == DisplayMode::desktop && open_display(DisplayMode::window)) ||
        (notshown && d != DisplayMode::fullscreen && open_display(DisplayMode::fullscreen)))
        return {};
    // A signal that ended the wait for a window: the screen loop leaves by
    // it before anything is drawn.
    if (exit_requested())
        return {};
    status = 1;
    return d == DisplayMode::window ? "cannot open a " + std::to_string(picturew * windowfactor) + "x" +
                                      std::to_string(pictureh * windowfactor) + " window in 32-bit colour"
                                : "cannot open a " + std::to_string(d == DisplayMode::desktop ? desktopwidth : fullscreenwidth) +
                                      "x" + std::to_string(d == DisplayMode::desktop ? desktopheight : fullscreenheight) +
                                      " display in 32-bit colour";
}

bool in_window() { return inwindow; }

bool window_focused() { return !unfocused; }

void present(BITMAP* picture)
{
    stretch_blit(picture, screen, 0, 0, picturew, pictureh, presentx, presenty,
                 picturew * presentscale, pictureh * presentscale);
}

void present_if_changed(BITMAP* picture)
{
    if (!lastpresented)
        lastpresented = create_bitmap(picturew, pictureh);
    if (!stale && lastpresented && same_pixels(picture, lastpresented))
        return;
    present(picture);
    if (lastpresented)
        blit(picture, lastpresented, 0, 0, 0, 0, picturew, pictureh);
    stale = false;
}

bool desktop_events()
{
    bool changed = false;
    if (switchwanted.exchange(false)) {
        const DisplayMode from = shown;
        const DisplayMode to = from == DisplayMode::window ? lastfullscreen : DisplayMode::window;
        if (open_display(to)) {
            Choices changed;
            changed.display = to;
            keep_settings(changed);
        } else if (!open_display(from)) {
            std::fprintf(stderr, "Brakmoor cannot go on: the display could not be opened again: %s\n", allegro_error);
            request_exit(1);
        }
        changed = true;
    }
    stale = stale || changed;
    return changed;
}

void rest_until(std::chrono::microseconds period, bool (*woken)())
{
    using clock = std::chrono::steady_clock;
    static clock::time_point lastwoken;  // when a rest last ended by `woken`
    const clock::time_point due = lastwoken + period - restmargin;
    while (!woken() && !switchwanted && !exit_requested()) {
        const clock::time_point now = clock::now();
        std::this_thread::sleep_for(now < due ? due - now : clock::duration(std::chrono::milliseconds(1)));
    }
    if (woken())
        lastwoken = clock::now();
}
