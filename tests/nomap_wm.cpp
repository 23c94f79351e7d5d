// SPDX-License-Identifier: GPL-3.0-or-later
// A window manager that never shows a window, for the end-to-end tests: it
// takes the root's redirection, as every window manager does, then ignores
// each request to map a window (writing its id to standard output, a line
// each) and grants the requests to move or resize one.  It creates READY once
// it holds the root, and ends when its display goes or on SIGTERM.
// Usage: brakmoor-nomap-wm READY
#include <X11/Xlib.h>

#include <cstdio>
#include <fstream>

namespace {

bool refused = false;

int on_error(Display*, XErrorEvent* e)
{
    refused = refused || e->error_code == BadAccess;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: brakmoor-nomap-wm READY\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "brakmoor-nomap-wm: no X display\n");
        return 1;
    }
    XSetErrorHandler(on_error);
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    if (refused) {
        std::fprintf(stderr, "brakmoor-nomap-wm: another window manager holds the display\n");
        return 1;
    }
    std::ofstream(argv[1]).put('\n');
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapRequest) {
            std::printf("0x%lx\n", e.xmaprequest.window);
            std::fflush(stdout);
        } else if (e.type == ConfigureRequest) {
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            XWindowChanges c{};
            c.x = r.x;
            c.y = r.y;
            c.width = r.width;
            c.height = r.height;
            c.border_width = r.border_width;
            c.sibling = r.above;
            c.stack_mode = r.detail;
            XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &c);
        }
    }
}
