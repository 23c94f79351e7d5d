// SPDX-License-Identifier: GPL-3.0-or-later
// Background music: DUMB renders the module into a looped sample that one
// voice of the library's mixer plays.  Every failure here leaves the game
// silent, never stopped.  The module is read once into memory and its layout
// checked there (xmcheck.h) before DUMB reads the same bytes.
#include "frame/music.h"

#include "platform/datafile.h"
#include "frame/xmcheck.h"
#include "frame/xmlayout.h"
#include "platform/options.h"

#include <allegro.h>
#include <dumb.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

DUH* music = nullptr;

namespace {

constexpr int musicrate = 11025;              // the module's samples a second, mono
constexpr long chunkframes = 4096;            // samples rendered at a time
// Rendered ahead of the voice: more than this many chunks, at most one more,
// so that the loop may stand for over a second without the voice running
// dry.  A fade is laid over what is queued, so it does not wait for them.
constexpr long aheadchunks = 4;
constexpr long ringframes = (aheadchunks + 2) * chunkframes;  // the looped sample the voice plays
constexpr int fullvoice = 255;
constexpr unsigned short zerolevel = 0x8000;  // silence in unsigned 16-bit samples
constexpr long fadeframes = musicfadems * musicrate / 1000;

int levelpercent = maxvolume;
bool levelmuted = false;
bool musicpaused = false;

// A gain over the samples written since the player started, counted from
// its first: `from` before, `to` after `at` + fadeframes, a line between.
struct Fade {
    long long at = 0;
    float from = 1.0f, to = 1.0f;
    float gain(long long n) const
    {
        if (n <= at)
            return from;
        if (n >= at + fadeframes)
            return to;
        return from + (to - from) * static_cast<float>(n - at) / fadeframes;
    }
};

// The module rendered ahead into a looped sample.  The rendered samples are kept as they came, so that a fade
// can be laid over those not yet mixed: the voice's own volume changes only
// between the mixer's passes, a step each time.
struct Player {
    SAMPLE* ring = nullptr;
    int voice = -1;
    DUH_SIGRENDERER* renderer = nullptr;
    std::vector<unsigned short> rendered;  // the ring's samples before the fade
    long long written = 0;                 // samples written into the ring
    Fade fade;
    int silentrenders = 0;  // renders in a row that gave no sample
    bool halted = false;    // the voice stands, its pause faded out
};
Player player;

// The factor the module's samples are rendered with.
float gain() { return static_cast<float>(levelpercent) / maxvolume; }
float heardgain() { return levelmuted || musicpaused ? 0.0f : 1.0f; }

// Samples the mixer may take past the voice's position in one pass, twice.
long guardframes()
{
    const int pass = digi_driver && digi_driver->buffer_size ? digi_driver->buffer_size() : 2048;
    const int rate = get_mixer_frequency() > 0 ? get_mixer_frequency() : musicrate;
    return 2 * (static_cast<long>(pass) * musicrate / rate + 1);
}

// The samples written but not yet mixed, never more than were written; the
// rest of the ring is free.
long long queued()
{
    const long pos = voice_get_position(player.voice);
    long q = ringframes;  // a voice the driver does not play takes none
    if (pos >= 0) {
        q = (static_cast<long>(player.written % ringframes) - pos + ringframes) % ringframes;
        if (q > (aheadchunks + 1) * chunkframes)
            q = 0;  // the voice ran past what was written
    }
    return std::min<long long>(q, player.written);
}

unsigned short faded(unsigned short sample, float g)
{
    if (g == 1.0f)
        return sample;
    const float s = static_cast<float>(static_cast<int>(sample) - zerolevel) * g;
    return static_cast<unsigned short>(static_cast<int>(std::lround(s)) + zerolevel);
}

// Writes samples n to end (counted from the first) into the ring, faded.
void write_faded(long long n, long long end)
{
    auto* data = static_cast<unsigned short*>(player.ring->data);
    for (; n < end; ++n) {
        const long i = static_cast<long>(n % ringframes);
        data[i] = faded(player.rendered[i], player.fade.gain(n));
    }
}

// Renders the next chunk into the ring; false when the module has ended.
bool render_chunk()
{
    std::vector<unsigned short> fresh(chunkframes, zerolevel);
    const long n = duh_render(player.renderer, 16, 1, gain(), 65536.0f / musicrate, chunkframes, fresh.data());
    if (n == 0 && ++player.silentrenders >= 2)
        return false;
    for (long k = 0; k < chunkframes; ++k)
        player.rendered[static_cast<std::size_t>((player.written + k) % ringframes)] = fresh[static_cast<std::size_t>(k)];
    write_faded(player.written, player.written + chunkframes);
    player.written += chunkframes;
    return true;
}

// The music fades to what it should be heard at, from the first sample the
// mixer has not reached yet.
void fade_to_heard()
{
    if (!player.ring || player.halted)
        return;
    const long long unmixed = player.written - queued() + guardframes();
    const long long at = std::min(unmixed, player.written);
    if (player.fade.gain(at) == heardgain() && player.fade.to == heardgain())
        return;
    player.fade = Fade{at, player.fade.gain(at), heardgain()};
    write_faded(at, player.written);
}

}  // namespace

void init_sound()
{
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0)
        allegro_message("Error initialising sound system\n%s\n", allegro_error);
    atexit(dumb_exit);
    set_mixer_quality(0);
    dumb_register_stdfiles();
    load_music("xm/bg.xm");
}

bool load_music(const char* path)
{
    const std::optional<Bytes> bytes = read_datafile(path, xm::maxfilesize);
    // Needed for a failed read, when load_music_bytes is not called and cannot clear the pointer
    // itself.
    music = nullptr;
    return bytes && load_music_bytes(*bytes);
}

bool load_music_bytes(const Bytes& bytes)
{
    music = nullptr;
    if (!usable_module(bytes))
        return false;
    // The DUMBFILE reads straight from `bytes`, so it is closed before returning, while the
    // caller's buffer still exists.
    DUMBFILE* f = dumbfile_open_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    if (f) {
        music = dumb_read_xm_quick(f);
        dumbfile_close(f);
    }
    return music != nullptr;
}

void stopmusic()
{
    if (!player.ring)
        return;
    deallocate_voice(player.voice);
    destroy_sample(player.ring);
    duh_end_sigrenderer(player.renderer);
    player = Player{};
}

void playmusic()
{
    stopmusic();
    if (!music)
        return;
    SAMPLE* ring = create_sample(16, FALSE, musicrate, ringframes);
    if (!ring)
        return;
    std::fill_n(static_cast<unsigned short*>(ring->data), ringframes, zerolevel);
    const int voice = allocate_voice(ring);
    DUH_SIGRENDERER* renderer = voice >= 0 ? duh_start_sigrenderer(music, 0, 1, 0) : nullptr;
    if (!renderer) {
        if (voice >= 0)
            deallocate_voice(voice);
        destroy_sample(ring);
        return;
    }
    player.ring = ring;
    player.voice = voice;
    player.renderer = renderer;
    player.rendered.assign(ringframes, zerolevel);
    player.fade = Fade{0, heardgain(), heardgain()};
    render_chunk();
    voice_set_playmode(voice, PLAYMODE_LOOP);
    voice_set_volume(voice, fullvoice);
    voice_set_pan(voice, 128);
    voice_set_priority(voice, 255);
    player.halted = musicpaused;
    if (!player.halted)
        voice_start(voice);
}

void poll_music()
{
    if (!player.ring || player.halted)
        return;
    if (musicpaused && player.written - queued() >= player.fade.at + fadeframes) {
        // Faded out: what the voice would play from here on is silence.
        voice_stop(player.voice);
        player.halted = true;
        return;
    }
    if (queued() <= aheadchunks * chunkframes && !render_chunk())
        stopmusic();  // the module has ended
}

void pause_music(bool paused)
{
    musicpaused = paused;
    if (!paused && player.halted) {
        voice_start(player.voice);
        player.halted = false;
    }
    fade_to_heard();
}

void set_music_level(int percent) { levelpercent = percent; }

void set_music_muted(bool muted)
{
    levelmuted = muted;
    fade_to_heard();
}

bool music_muted() { return levelmuted; }
