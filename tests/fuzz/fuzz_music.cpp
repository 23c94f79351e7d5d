// Fuzz target for the music: the bytes become an xm file, the game loads it as
// at start-up, and DUMB's renderer plays what it accepted for a few seconds
// with the stream settings the game uses.
#include "frame/music.h"

#include <dumb.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rate = 11025;       // the game's stream: mono, 11025 Hz
constexpr long chunk = 4096;      // samples per stream buffer
constexpr int seconds = 3;

const std::string& modulepath()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/fuzz-music-" + std::to_string(getpid()) + ".xm";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool up = (dumb_register_stdfiles(), true);
    (void)up;
    std::FILE* f = std::fopen(modulepath().c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    if (!load_music(modulepath().c_str()))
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
