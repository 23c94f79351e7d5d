// SPDX-License-Identifier: GPL-3.0-or-later
// brakmoor-keylatency: the time from a key press to the changed picture, as a
// player sees it.  On the title screen it presses Down or Up through XTest,
// polls one display pixel of the highlighted menu item until its colour
// changes, and prints one line of milliseconds per press.
// Usage: brakmoor-keylatency PRESSES X Y
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

unsigned long pixel(Display* d, int x, int y)
{
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long p = img ? XGetPixel(img, 0, 0) : 0;
    if (img)
        XDestroyImage(img);
    return p;
}

double ms_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: brakmoor-keylatency PRESSES X Y\n");
        return 1;
    }
    const int presses = std::atoi(argv[1]), x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "brakmoor-keylatency: no display\n");
        return 1;
    }
    const KeyCode keys[2] = {XKeysymToKeycode(d, XK_Down), XKeysymToKeycode(d, XK_Up)};
    for (int i = 0; i < presses; ++i) {
        const unsigned long before = pixel(d, x, y);
        // Presses land at every phase of the 30 Hz clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + std::rand() % 34));
        const auto t0 = std::chrono::steady_clock::now();
        XTestFakeKeyEvent(d, keys[i % 2], True, 0);
        XFlush(d);
        double latency = -1;
        while (ms_since(t0) < 1000)
            if (pixel(d, x, y) != before) {
                latency = ms_since(t0);
                break;
            }
        XTestFakeKeyEvent(d, keys[i % 2], False, 0);
        XFlush(d);
        std::printf("%.2f\n", latency);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(d);
    return 0;
}
