// The library's private X11 state and Xlib, used only here.  See internals.h.
#include "platform/internals.h"

#include <allegro.h>
#include <xalleg.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

static_assert(ALLEGRO_VERSION == 4 && ALLEGRO_SUB_VERSION == 4 && ALLEGRO_WIP_VERSION == 3,
              "written for the private structures of Allegro 4.4.3: check this file against the new library's "
              "xalleg.h and allegro/platform/aintunix.h, then update cmake/allegro-internals.cmake");

// Defined by the library, missing from its headers.
extern "C" void* allegro_icon;

namespace {

void (*lostdisplay)(const char*) = nullptr;

int on_io_error(Display*)
{
    lostdisplay("Brakmoor: the connection to the X display was lost\n");
    return 0;  // not reached: `lostdisplay` does not return
}

int on_x_error(Display*, XErrorEvent* e)
{
    static char text[128];
    std::snprintf(text, sizeof text,
                  "Brakmoor: the X display refused request %d with error %d; the window is gone\n",
                  e->request_code, e->error_code);
    lostdisplay(text);
    return 0;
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
    XSetIOErrorHandler(on_io_error);
    XSetErrorHandler(on_x_error);
}
