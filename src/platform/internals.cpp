// SPDX-License-Identifier: GPL-3.0-or-later
// The library's private X11 state and Xlib, used only here.  See internals.h.
#include "platform/internals.h"

#include <allegro.h>
#include <xalleg.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/Xutil.h>
#include <X11/extensions/xf86vmode.h>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

static_assert(ALLEGRO_VERSION == 4 && ALLEGRO_SUB_VERSION == 4 && ALLEGRO_WIP_VERSION == 3,
              "written for the private structures of Allegro 4.4.3: check this file against the new library's "
              "xalleg.h and allegro/platform/aintunix.h, then update cmake/allegro-internals.cmake");

// Defined by the library, missing from its headers.
extern "C" void* allegro_icon;

namespace {

void (*lostdisplay)(const char*) = nullptr;
// The display's extensions by major opcode, read before any error: an
// error handler may not ask the server.
std::vector<std::pair<int, std::string>> extensions;
int shmopcode = -1;                // MIT-SHM's, or -1
void* refusedsegment = nullptr;    // the shared memory of the last image the server refused

int on_io_error(Display*)
{
    lostdisplay("Brakmoor: the connection to the X display was lost\n");
    return 0;  // not reached: `lostdisplay` does not return
}

// "X_PutImage", "MIT-SHM X_ShmAttach", or the extension and minor number.
std::string request_name(Display* d, const XErrorEvent& e)
{
    char name[128] = "";
    if (e.request_code < 128) {
        XGetErrorDatabaseText(d, "XRequest", std::to_string(e.request_code).c_str(), "", name, sizeof name);
        return name[0] ? name : "core request " + std::to_string(e.request_code);
    }
    for (const auto& [opcode, extension] : extensions)
        if (opcode == e.request_code) {
            const std::string key = extension + "." + std::to_string(e.minor_code);
            XGetErrorDatabaseText(d, "XRequest", key.c_str(), "", name, sizeof name);
            return extension + " " + (name[0] ? name : "request " + std::to_string(e.minor_code));
        }
    return "request " + std::to_string(e.request_code) + "." + std::to_string(e.minor_code);
}

int on_x_error(Display* d, XErrorEvent* e)
{
    if (e->request_code == shmopcode) {
        // The server cannot reach the library's shared memory (it runs in
        // another IPC namespace, as in a container given only the X socket):
        // the library draws through plain requests from now on, which its
        // image allows, since the image's pixels are in this process.  The
        // segment is marked to go when the process ends; the one refused
        // before, whose image is gone, is detached now.
        if (_xwin.use_shm) {
            _xwin.use_shm = 0;
            shmctl(_xwin.shminfo.shmid, IPC_RMID, nullptr);
            if (refusedsegment && refusedsegment != _xwin.shminfo.shmaddr)
                shmdt(refusedsegment);
            refusedsegment = _xwin.shminfo.shmaddr;
        }
        return 0;
    }
    char error[128] = "";
    XGetErrorText(d, e->error_code, error, sizeof error);
    static char text[512];
    std::snprintf(text, sizeof text, "Brakmoor: the X display refused %s with %s (error %d); the window is gone\n",
                  request_name(d, *e).c_str(), error, e->error_code);
    lostdisplay(text);
    return 0;
}

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The wait of set_gfx_mode_within.  The library maps its window, then polls
// its event queue for the window's MapNotify with rest(1) between looks: its
// timer driver's rest, swapped for the one below meanwhile, ends the wait by
// putting such an event in the queue itself.  All on the thread that set the mode.
TIMER_DRIVER* librarytimer = nullptr;
TIMER_DRIVER watchingtimer;
std::thread::id opener;
std::chrono::steady_clock::time_point mapdeadline;
bool (*mapgiveup)() = nullptr;
bool mapcut = false;

bool unmapped(Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(_xwin.display, w, &a) && a.map_state == IsUnmapped;
}

void rest_while_opening(unsigned int time, void (*callback)())
{
    librarytimer->rest(time, callback);
    if (mapcut || std::this_thread::get_id() != opener || !_xwin.display || !_xwin.wm_window)
        return;
    if (std::chrono::steady_clock::now() < mapdeadline && !(mapgiveup && mapgiveup()))
        return;
    // The thread holds the library's X lock here, in the middle of setting the mode.
    if (!unmapped(_xwin.wm_window))
        return;
    XEvent e{};
    e.xmap.type = MapNotify;
    e.xmap.send_event = True;
    e.xmap.display = _xwin.display;
    e.xmap.event = e.xmap.window = _xwin.wm_window;
    XPutBackEvent(_xwin.display, &e);
    mapcut = true;
}

// A request about window `w` to the window manager, as the desktop's window
// manager hints (EWMH) have it: a client message to the root window.
void ask_window_manager(Window w, const char* request, long l0, long l1, long l3)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(_xwin.display, request, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[3] = l3;
    XSendEvent(_xwin.display, RootWindow(_xwin.display, _xwin.screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// _NET_WM_STATE's request to add (1) or remove (0) the full-screen state, from an application (1).
void ask_full_screen(bool on)
{
    ask_window_manager(_xwin.wm_window, "_NET_WM_STATE", on ? 1 : 0,
                       XInternAtom(_xwin.display, "_NET_WM_STATE_FULLSCREEN", False), 1);
}

bool viewable(Window w)
{
    XWindowAttributes a;
    return w && XGetWindowAttributes(_xwin.display, w, &a) && a.map_state == IsViewable;
}

}  // namespace

void set_window_hints(const char* name, const char* windowclass, const char** xpm)
{
    xwin_set_window_name(name, windowclass);
    allegro_icon = const_cast<char**>(xpm);
}

void set_window_icon(const unsigned long* icon, int length)
{
    if (!_xwin.display || !_xwin.wm_window || !icon)
        return;
    XLOCK();
    const Atom property = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
    XChangeProperty(_xwin.display, _xwin.wm_window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon), length);
    XFlush(_xwin.display);
    XUNLOCK();
}

void set_window_identity(const char* name)
{
    if (!_xwin.display || !_xwin.wm_window)
        return;
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    char* hosts[] = {host};
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XLOCK();
    XTextProperty machine;
    if (XStringListToTextProperty(hosts, 1, &machine)) {
        XSetWMClientMachine(_xwin.display, _xwin.wm_window, &machine);
        XFree(machine.value);
    }
    XChangeProperty(_xwin.display, _xwin.wm_window, XInternAtom(_xwin.display, "_NET_WM_NAME", False),
                    XInternAtom(_xwin.display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name), static_cast<int>(std::strlen(name)));
    XChangeProperty(_xwin.display, _xwin.wm_window, XInternAtom(_xwin.display, "_NET_WM_PID", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XFlush(_xwin.display);
    XUNLOCK();
}

int set_gfx_mode_within(int card, int w, int h, std::chrono::milliseconds bound, bool (*giveup)(), bool& shown)
{
    shown = true;
    if (!timer_driver || !timer_driver->rest)
        return set_gfx_mode(card, w, h, 0, 0);
    librarytimer = timer_driver;
    watchingtimer = *timer_driver;
    watchingtimer.rest = rest_while_opening;
    opener = std::this_thread::get_id();
    mapdeadline = std::chrono::steady_clock::now() + bound;
    mapgiveup = giveup;
    mapcut = false;
    timer_driver = &watchingtimer;
    const int result = set_gfx_mode(card, w, h, 0, 0);
    timer_driver = librarytimer;
    shown = !mapcut;
    return result;
}

bool has_system_driver(int id)
{
    for (const _DRIVER_INFO* d = _system_driver_list; d->driver; ++d)
        if (d->id == id)
            return true;
    return false;
}

bool fifteen_bit_display() { return _xwin.visual && _xwin.visual->red_mask == 0x7c00; }

void on_x_failure(void (*lost)(const char* message))
{
    lostdisplay = lost;
    if (_xwin.display && extensions.empty()) {
        XLOCK();
        int count = 0;
        char** names = XListExtensions(_xwin.display, &count);
        for (int i = 0; i < count; ++i) {
            int opcode = 0, event = 0, error = 0;
            if (XQueryExtension(_xwin.display, names[i], &opcode, &event, &error))
                extensions.emplace_back(opcode, names[i]);
        }
        if (names)
            XFreeExtensionList(names);
        XUNLOCK();
        for (const auto& [opcode, name] : extensions)
            if (name == "MIT-SHM")
                shmopcode = opcode;
    }
    XSetIOErrorHandler(on_io_error);
    XSetErrorHandler(on_x_error);
}

bool emulated_modes()
{
    if (!_xwin.display)
        return false;
    XLOCK();
    int opcode, event, error;
    // Newer Xwayland names itself by an extension; older ones only in the
    // monitor they report.
    bool xwayland = XQueryExtension(_xwin.display, "XWAYLAND", &opcode, &event, &error);
    XF86VidModeMonitor monitor;
    if (!xwayland && XF86VidModeQueryExtension(_xwin.display, &event, &error) &&
        XF86VidModeGetMonitor(_xwin.display, _xwin.screen, &monitor)) {
        xwayland = monitor.model && std::strcmp(monitor.model, "XWAYLAND") == 0;
        XFree(monitor.vendor);
        XFree(monitor.model);
        XFree(monitor.hsync);
        XFree(monitor.vsync);
    }
    XUNLOCK();
    return xwayland;
}

bool current_mode_is(int w, int h)
{
    if (!_xwin.display)
        return false;
    XLOCK();
    int event, error, dotclock;
    XF86VidModeModeLine mode;
    int modew, modeh;
    if (XF86VidModeQueryExtension(_xwin.display, &event, &error) &&
        XF86VidModeGetModeLine(_xwin.display, _xwin.screen, &dotclock, &mode)) {
        modew = mode.hdisplay;
        modeh = mode.vdisplay;
        if (mode.privsize)
            XFree(mode.c_private);
    } else {
        XWindowAttributes root;
        XGetWindowAttributes(_xwin.display, RootWindow(_xwin.display, _xwin.screen), &root);
        modew = root.width;
        modeh = root.height;
    }
    XUNLOCK();
    return modew == w && modeh == h;
}

void enter_full_screen()
{
    if (!_xwin.display || !_xwin.wm_window)
        return;
    XLOCK();
    ask_full_screen(true);
    XFlush(_xwin.display);
    XUNLOCK();
}

void leave_full_screen(int w, int h)
{
    if (!_xwin.display || !_xwin.wm_window)
        return;
    XLOCK();
    ask_full_screen(false);
    XResizeWindow(_xwin.display, _xwin.wm_window, w, h);
    XFlush(_xwin.display);
    XUNLOCK();
}

void focus_display()
{
    if (!_xwin.display)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        XLOCK();
        // A window of the library's that is gone or unmapped meanwhile fails
        // these requests, which must not end the game.
        XSync(_xwin.display, False);
        XErrorHandler previous = XSetErrorHandler(ignore_x_error);
        const Window target = viewable(_xwin.fs_window) ? _xwin.fs_window
                              : viewable(_xwin.wm_window) ? _xwin.wm_window
                                                          : None;
        // The window manager's way, for a managed window: it raises the
        // window and keeps its own idea of the focus right (from an
        // application, at the current time).
        if (target && target == _xwin.wm_window)
            ask_window_manager(target, "_NET_ACTIVE_WINDOW", 1, CurrentTime, 0);
        // And the server's, which holds without a window manager or with one
        // that ignores the request.
        if (target)
            XSetInputFocus(_xwin.display, target, RevertToParent, CurrentTime);
        XSync(_xwin.display, False);
        XSetErrorHandler(previous);
        XUNLOCK();
        if (target || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool pause_key_released()
{
    if (!_xwin.display)
        return true;
    XLOCK();
    const KeyCode pause = XKeysymToKeycode(_xwin.display, XK_Pause);
    char keys[32] = {};
    // The reply comes after every event the server sent before it, so what
    // is still queued then may be a repeat of the held key.
    XQueryKeymap(_xwin.display, keys);
    const bool up = !(keys[pause / 8] & (1 << (pause % 8))) && XEventsQueued(_xwin.display, QueuedAlready) == 0;
    XUNLOCK();
    return up;
}
