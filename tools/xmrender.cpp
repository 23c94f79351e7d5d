// SPDX-License-Identifier: GPL-3.0-or-later
// Renders an XM module through DUMB the way the game plays it (mono,
// 11025 Hz, signed 16-bit, DUMB's default resampling) into a WAV file, for
// listening checks and as the reference of the end-to-end music test.  The
// module goes through the game's own loader and its checks.
// Usage: xmrender MODULE OUTPUT.wav SECONDS
#include "frame/music.h"

#include <dumb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int rate = 11025;

void put16(std::ofstream& out, int v)
{
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
    out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::atof(argv[3]) <= 0) {
        std::fprintf(stderr, "usage: xmrender MODULE OUTPUT.wav SECONDS\n");
        return 2;
    }
    if (!load_music(argv[1])) {
        std::fprintf(stderr, "xmrender: %s is no XM module the game can play\n", argv[1]);
        return 1;
    }
    DUH* duh = music;
    const long total = static_cast<long>(std::atof(argv[3]) * rate);
    std::vector<std::int16_t> pcm(total);
    DUH_SIGRENDERER* sr = duh_start_sigrenderer(duh, 0, 1, 0);
    const long got = duh_render(sr, 16, 0, 1.0f, 65536.0f / rate, total, pcm.data());
    duh_end_sigrenderer(sr);
    unload_duh(duh);
    dumb_exit();

    std::ofstream out(argv[2], std::ios::binary);
    const std::uint32_t bytes = static_cast<std::uint32_t>(got * 2);
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (long i = 0; i < got; ++i)
        put16(out, pcm[i]);
    if (!out) {
        std::fprintf(stderr, "xmrender: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
