// SPDX-License-Identifier: GPL-3.0-or-later
// Key and colour helpers for the unit tests.
#include "headless.h"

#include "frame/canvas.h"

#include <png.h>
#include <sys/resource.h>
#include <vector>

void set_keys(const std::string& down)
{
    // All six keys are written on each call, so a letter left out releases its key: "UE" presses
    // Up and Esc and lifts the other four. Keys outside this table keep their state.
    const struct {
        char letter;
        int scancode;
    } keys[] = {{'U', KEY_UP}, {'D', KEY_DOWN}, {'L', KEY_LEFT}, {'R', KEY_RIGHT}, {'S', KEY_SPACE}, {'E', KEY_ESC}};
    for (const auto& k : keys)
        key[k.scancode] = down.find(k.letter) != std::string::npos;
}

void release_input()
{
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    // Allegro queues typed keys apart from the key[] states, so clearing one leaves the other.
    clear_keybuf();
    mouse_b = 0;
}

std::string rgb(int r, int g, int b)
{
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

std::string rgb_at(BITMAP* bmp, int x, int y)
{
    // The pixel value is packed in the bitmap's format and getr() unpacks it by the current colour
    // depth, so the two depths must agree.
    const int c = getpixel(bmp, x, y);
    return rgb(getr(c), getg(c), getb(c));
}

bool all_pixels(BITMAP* bmp, int x0, int y0, int x1, int y1, int r, int g, int b)
{
    // Both corners are included; an empty range passes.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (rgb_at(bmp, x, y) != rgb(r, g, b))
                return false;
    return true;
}

int differing_pixels(BITMAP* a, BITMAP* b)
{
    int differing = 0;
    // The bounds are a's alone, so b must be at least as large.
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            differing += rgb_at(a, x, y) != rgb_at(b, x, y);
    return differing;
}

::testing::AssertionResult canvas_shows(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string full = std::string(SOURCE_DIR) + "/" + path;
    if (!png_image_begin_read_from_file(&image, full.c_str()))
        return ::testing::AssertionFailure() << "cannot read " << path;
    // Set before PNG_IMAGE_SIZE, which works out the buffer's size from the format.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgbs(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgbs.data(), 0, nullptr))
        return ::testing::AssertionFailure() << "cannot decode " << path;
    const int w = buffer->w, h = buffer->h, scale = int(image.width) / w;
    // The division drops a remainder: a 250-wide picture on a 100-wide canvas gives scale 2, and
    // 200 != 250 refuses it.
    if (scale < 1 || image.width != unsigned(w * scale) || image.height != unsigned(h * scale))
        return ::testing::AssertionFailure() << path << " is " << image.width << "x" << image.height
                                             << ", not the canvas enlarged by a whole factor";
    int differing = 0;
    std::string first;
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x) {
            const png_byte* p = &rgbs[(std::size_t(y) * image.width + x) * 3];
            const std::string want = rgb(p[0], p[1], p[2]), got = rgb_at(buffer, x / scale, y / scale);
            // Counts picture pixels, so at scale 3 one wrong canvas pixel adds 9. The increment
            // runs only on a mismatch, and only the first finds 0.
            if (want != got && differing++ == 0)
                first = "canvas (" + std::to_string(x / scale) + ", " + std::to_string(y / scale) + ") is " + got +
                        ", the picture's " + want;
        }
    if (differing)
        return ::testing::AssertionFailure() << differing << " pixels of " << path << " differ; first: " << first;
    return ::testing::AssertionSuccess();
}

bool address_space_limit_holds()
{
    rlimit before{};
    if (getrlimit(RLIMIT_AS, &before) != 0)
        return false;
    rlimit lowered = before;
    // Low enough to differ from the old limit, yet high enough to leave room for allocations.
    lowered.rlim_cur = before.rlim_cur == RLIM_INFINITY ? rlim_t{1} << 40 : before.rlim_cur - 1;
    if (setrlimit(RLIMIT_AS, &lowered) != 0)
        return false;
    rlimit now{};
    getrlimit(RLIMIT_AS, &now);
    // Only the soft limit was lowered, so an unprivileged process may raise it back.
    setrlimit(RLIMIT_AS, &before);
    return now.rlim_cur == lowered.rlim_cur;
}
