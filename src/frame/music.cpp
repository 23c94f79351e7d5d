// Background music through DUMB's Allegro glue.  Every failure here leaves
// the game silent, never stopped.  The module's layout is checked here before
// DUMB reads it: its reader trusts the file's counts and sizes.
#include "frame/music.h"

#include <allegro.h>
#include <aldumb.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

DUH* music = nullptr;
AL_DUH_PLAYER* dplay = nullptr;

namespace {

// Limits of the XM format (FastTracker 2, version 1.04).
constexpr std::size_t headerbase = 60;        // the header's size is counted from here
constexpr std::uint32_t headerminsize = 276;  // counts, flags, speeds and 256 orders
constexpr unsigned maxorders = 256;
constexpr unsigned maxchannels = 32;
constexpr unsigned maxpatterns = 256;
constexpr unsigned maxinstruments = 128;
constexpr unsigned maxrows = 256;
constexpr unsigned mintempo = 1, maxtempo = 31;
constexpr unsigned minbpm = 32, maxbpm = 255;
constexpr std::uint32_t patternheadersize = 9;
constexpr unsigned notekeyoff = 97;           // highest note value
constexpr unsigned maxeffect = 35;            // effects 0-9 and A-Z
constexpr std::uint32_t instrumentminsize = 29;         // without samples
constexpr std::uint32_t instrumentwithsamples = 243;   // with keymap and envelopes
constexpr unsigned maxsamples = 16;           // per instrument
constexpr std::uint32_t sampleheadersize = 40;
constexpr unsigned keymapsize = 96;
constexpr unsigned maxenvpoints = 12;
constexpr unsigned maxvibratotype = 3;       // sine, square, ramp down, ramp up
constexpr unsigned sampleloopmask = 3, sample16bit = 0x10;
constexpr unsigned packednote = 0x80, packedfields = 0x1f;  // a packed note's flag byte

// A cursor over the file that fails instead of reading past the end.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& b) : b(b) {}
    bool has(std::size_t at, std::size_t n) const { return at <= b.size() && n <= b.size() - at; }
    std::uint32_t u(std::size_t at, int bytes) const
    {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | b[at + i];
        return v;
    }
    const std::vector<unsigned char>& b;
};

bool usable_pattern_data(const Reader& r, std::size_t at, std::size_t size, unsigned notes)
{
    std::size_t p = at;
    const std::size_t end = at + size;
    for (unsigned n = 0; n < notes; ++n) {
        if (p >= end)
            return false;
        unsigned fields = packedfields;  // note, instrument, volume, effect, parameter
        if (r.b[p] & packednote)
            fields = r.b[p++] & packedfields;
        unsigned value[5] = {0, 0, 0, 0, 0};
        for (int f = 0; f < 5; ++f)
            if (fields & (1u << f)) {
                if (p >= end)
                    return false;
                value[f] = r.b[p++];
            }
        if (value[0] > notekeyoff || value[1] > maxinstruments || value[3] > maxeffect)
            return false;
    }
    return p == end;
}

// One envelope: its points' ticks rise, and the sustain and loop points exist.
bool usable_envelope(const Reader& r, std::size_t points, unsigned count, unsigned sustain,
                     unsigned loopstart, unsigned loopend, unsigned type)
{
    if (count > maxenvpoints)
        return false;
    if (!(type & 1))
        return true;  // switched off: never read
    if (count == 0 || sustain >= count || loopstart >= count || loopend >= count || loopstart > loopend)
        return false;
    for (unsigned i = 1; i < count; ++i)
        if (r.u(points + i * 4, 2) <= r.u(points + (i - 1) * 4, 2))
            return false;
    return true;
}

// Walks the whole module: header, patterns, instruments and their samples,
// with every count inside the format's limits and every part inside the file.
bool usable_module_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Reader r(b);
    if (!r.has(0, headerbase + headerminsize) || std::memcmp(b.data(), "Extended Module: ", 17) != 0 ||
        b[37] != 0x1a || r.u(58, 2) != 0x0104)
        return false;
    const std::uint32_t headersize = r.u(60, 4);
    const unsigned orders = r.u(64, 2), restart = r.u(66, 2), channels = r.u(68, 2);
    const unsigned patterns = r.u(70, 2), instruments = r.u(72, 2);
    const unsigned tempo = r.u(76, 2), bpm = r.u(78, 2);
    if (headersize < headerminsize || !r.has(headerbase, headersize) || orders < 1 || orders > maxorders ||
        restart >= orders || channels < 1 || channels > maxchannels || patterns > maxpatterns ||
        instruments > maxinstruments || tempo < mintempo || tempo > maxtempo || bpm < minbpm || bpm > maxbpm)
        return false;
    for (unsigned i = 0; i < orders; ++i)
        if (b[80 + i] >= patterns)
            return false;

    std::size_t at = headerbase + headersize;
    for (unsigned p = 0; p < patterns; ++p) {
        if (!r.has(at, patternheadersize))
            return false;
        const std::uint32_t length = r.u(at, 4);
        const unsigned rows = r.u(at + 5, 2), packed = r.u(at + 7, 2);
        if (length < patternheadersize || !r.has(at, length) || b[at + 4] != 0 || rows < 1 || rows > maxrows)
            return false;
        at += length;
        if (!r.has(at, packed) || (packed && !usable_pattern_data(r, at, packed, rows * channels)))
            return false;
        at += packed;
    }

    for (unsigned i = 0; i < instruments; ++i) {
        if (!r.has(at, instrumentminsize))
            return false;
        const std::uint32_t size = r.u(at, 4);
        const unsigned samples = r.u(at + 27, 2);
        if (samples > maxsamples || size < (samples ? instrumentwithsamples : instrumentminsize) || !r.has(at, size))
            return false;
        // With samples the header goes on: sample header size at 29, keymap at
        // 33, the two envelopes' points at 129 and 177, their counts, sustain
        // and loop points from 225, their types at 233, the vibrato type at 235.
        if (samples) {
            if (r.u(at + 29, 4) != sampleheadersize)
                return false;
            for (unsigned k = 0; k < keymapsize; ++k)
                if (b[at + 33 + k] >= samples)
                    return false;
            if (!usable_envelope(r, at + 129, b[at + 225], b[at + 227], b[at + 228], b[at + 229], b[at + 233]) ||
                !usable_envelope(r, at + 177, b[at + 226], b[at + 230], b[at + 231], b[at + 232], b[at + 234]) ||
                b[at + 235] > maxvibratotype)
                return false;
        }
        at += size;
        std::uint64_t data = 0;
        for (unsigned s = 0; s < samples; ++s, at += sampleheadersize) {
            if (!r.has(at, sampleheadersize))
                return false;
            const std::uint64_t length = r.u(at, 4), loopstart = r.u(at + 4, 4), looplength = r.u(at + 8, 4);
            const unsigned type = b[at + 14];
            const unsigned loop = type & sampleloopmask;
            if (loop == sampleloopmask || b[at + 12] > 64)
                return false;
            if ((type & sample16bit) && (length % 2 || loopstart % 2 || looplength % 2))
                return false;
            if (loop && loopstart + looplength > length)
                return false;
            data += length;
        }
        if (!r.has(at, data))
            return false;
        at += data;
    }
    return true;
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
    music = usable_module_file(path) ? dumb_load_xm_quick(path) : nullptr;
    return music != nullptr;
}

void stopmusic()
{
    if (dplay) {
        al_stop_duh(dplay);
        dplay = nullptr;
    }
}

void playmusic()
{
    stopmusic();
    dplay = al_start_duh(music, 1, 0, 1.0f, 4096, 11025);
}
