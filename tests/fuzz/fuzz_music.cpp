// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the music: the game loads the bytes as it loads the file it
// read at start-up, and DUMB's renderer plays what it accepted for a few
// seconds with the stream settings the game uses.
#include "frame/music.h"

#include <dumb.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int rate = 11025;       // the game's stream: mono, 11025 Hz
constexpr long chunk = 4096;      // samples per stream buffer
constexpr int seconds = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!load_music_bytes(Bytes(data, data + size)))
        return 0;
    DUH_SIGRENDERER* sr = duh_start_sigrenderer(music, 0, 1, 0);
    if (sr) {
        static std::vector<short> pcm(chunk);
        for (long done = 0; done < seconds * rate; done += chunk)
            if (duh_render(sr, 16, 0, 1.0f, 65536.0f / rate, chunk, pcm.data()) <= 0)
                break;
        duh_end_sigrenderer(sr);
    }
    unload_duh(music);
    music = nullptr;
    return 0;
}
