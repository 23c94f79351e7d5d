// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in gamepad for the end-to-end tests, where the kernel has neither
// uinput nor the joystick interface: a FUSE file system at DIR whose one file,
// js0, answers as Linux's /dev/input/js* does (its version, axis and button
// counts and name by ioctl; js_event records by non-blocking read, starting
// with the state on opening), for the library's joystick driver to open as
// its configured device.  The pad has Linux's Xbox-style layout: eight axes
// (left stick, left trigger, right stick, right trigger, d-pad), the
// triggers resting at one end, and eleven buttons.
// Standard input moves it, a line an event: "axis N VALUE" or "button N VALUE";
// "gone" unplugs it: every read from then on fails as the kernel's does for a
// pad that was pulled out (ENODEV).
// It ends, unmounting DIR, at the end of standard input or on SIGTERM.
// Usage: brakmoor-standin-pad DIR
#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <linux/joystick.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int axes = 8, buttons = 11;
constexpr int triggers[] = {2, 5};
const char padname[] = "Brakmoor stand-in pad";

std::mutex lock;
std::deque<js_event> events;  // not yet read
bool gone = false;
__s16 axis[axes] = {};
__s16 button[buttons] = {};

__u32 now_ms()
{
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<__u32>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

int getattr(const char* path, struct stat* st, fuse_file_info*)
{
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
    } else if (std::strcmp(path, "/js0") == 0) {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
    } else {
        return -ENOENT;
    }
    return 0;
}

int readdir(const char*, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    for (const char* name : {".", "..", "js0"})
        fill(buf, name, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

// As the kernel's: every button and axis as it stands, flagged JS_EVENT_INIT.
int open(const char* path, fuse_file_info* fi)
{
    if (std::strcmp(path, "/js0") != 0)
        return -ENOENT;
    fi->direct_io = 1;  // every read reaches read() below, whatever its size
    fi->nonseekable = 1;
    std::lock_guard<std::mutex> hold(lock);
    events.clear();
    for (int b = 0; b < buttons; ++b)
        events.push_back({now_ms(), button[b], JS_EVENT_BUTTON | JS_EVENT_INIT, static_cast<__u8>(b)});
    for (int a = 0; a < axes; ++a)
        events.push_back({now_ms(), axis[a], JS_EVENT_AXIS | JS_EVENT_INIT, static_cast<__u8>(a)});
    return 0;
}

int read(const char*, char* buf, size_t size, off_t, fuse_file_info*)
{
    std::lock_guard<std::mutex> hold(lock);
    if (gone)
        return -ENODEV;
    size_t n = 0;
    for (; !events.empty() && n + sizeof(js_event) <= size; n += sizeof(js_event)) {
        std::memcpy(buf + n, &events.front(), sizeof(js_event));
        events.pop_front();
    }
    return n > 0 ? static_cast<int>(n) : -EAGAIN;
}

int ioctl(const char*, int request, void*, fuse_file_info*, unsigned int, void* data)
{
    const unsigned int cmd = static_cast<unsigned int>(request);
    if (cmd == JSIOCGVERSION) {
        *static_cast<__u32*>(data) = JS_VERSION;
        return 0;
    }
    if (cmd == JSIOCGAXES || cmd == JSIOCGBUTTONS) {
        *static_cast<__u8*>(data) = cmd == JSIOCGAXES ? axes : buttons;
        return 0;
    }
    if (_IOC_TYPE(cmd) == 'j' && _IOC_NR(cmd) == _IOC_NR(JSIOCGNAME(0))) {
        std::snprintf(static_cast<char*>(data), _IOC_SIZE(cmd), "%s", padname);
        return static_cast<int>(std::strlen(padname)) + 1;
    }
    return -ENOTTY;
}

void move(const std::string& kind, int number, int value)
{
    std::lock_guard<std::mutex> hold(lock);
    const bool isaxis = kind == "axis";
    if (number < 0 || number >= (isaxis ? axes : buttons) || (!isaxis && kind != "button")) {
        std::cerr << "brakmoor-standin-pad: no such input: " << kind << " " << number << "\n";
        return;
    }
    (isaxis ? axis : button)[number] = static_cast<__s16>(value);
    events.push_back({now_ms(), static_cast<__s16>(value), static_cast<__u8>(isaxis ? JS_EVENT_AXIS : JS_EVENT_BUTTON),
                      static_cast<__u8>(number)});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: brakmoor-standin-pad DIR\n";
        return 2;
    }
    for (int t : triggers)
        axis[t] = -32767;
    fuse_args args = FUSE_ARGS_INIT(0, nullptr);
    fuse_opt_add_arg(&args, argv[0]);
    fuse_operations ops{};
    ops.getattr = getattr;
    ops.readdir = readdir;
    ops.open = open;
    ops.read = read;
    ops.ioctl = ioctl;
    fuse* fs = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (!fs || fuse_mount(fs, argv[1]) != 0) {
        std::cerr << "brakmoor-standin-pad: cannot mount " << argv[1] << "\n";
        return 1;
    }
    fuse_session* session = fuse_get_session(fs);
    fuse_set_signal_handlers(session);
    // The reader ends the loop as a signal would: blocked here, SIGTERM goes
    // to the thread that serves the file system and interrupts its wait.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);
    std::thread([] {
        std::string kind;
        int number, value;
        while (std::cin >> kind) {
            if (kind == "gone") {
                std::lock_guard<std::mutex> hold(lock);
                gone = true;
            } else if (std::cin >> number >> value) {
                move(kind, number, value);
            }
        }
        kill(getpid(), SIGTERM);
    }).detach();
    pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
    const int status = fuse_loop(fs);
    fuse_remove_signal_handlers(session);
    fuse_unmount(fs);
    fuse_destroy(fs);
    fuse_opt_free_args(&args);
    return status == 0 ? 0 : 1;
}
