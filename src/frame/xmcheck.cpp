// SPDX-License-Identifier: GPL-3.0-or-later
// The XM module's layout check: walks the header, the patterns' packed notes,
// the instruments with their envelopes, and the samples with their data, by
// the layout in xmlayout.h.
#include "frame/xmcheck.h"

#include "frame/xmlayout.h"

#include <cstdint>
#include <cstring>

namespace {

// Reads `notes` notes one after another and requires them to use up the `size` bytes exactly. The
// caller has already checked that those bytes lie in the file, so testing `p` against `end` is
// enough before each read.
bool usable_pattern_data(const ByteReader& r, std::size_t at, std::size_t size, unsigned notes)
{
    std::size_t p = at;
    const std::size_t end = at + size;
    for (unsigned n = 0; n < notes; ++n) {
        if (p >= end)
            return false;
        unsigned fields = xm::packedfields;  // a bare note has them all
        // A flag byte is consumed here, but a bare note's first byte is already its note and stays
        // for the loop below. So 0x83 leaves fields 0x03 and takes three bytes in all, while a
        // bare note takes five.
        if (r.b[p] & xm::packed)
            fields = r.b[p++] & xm::packedfields;
        unsigned value[xm::notefields] = {0, 0, 0, 0, 0};
        for (unsigned f = 0; f < xm::notefields; ++f)
            if (fields & (1u << f)) {
                if (p >= end)
                    return false;
                value[f] = r.b[p++];
            }
        // Fields left out stay 0 and pass. The volume column and the effect's parameter may hold
        // any byte.
        if (value[0] > xm::notekeyoff || value[1] > xm::maxinstruments || value[3] > xm::maxeffect)
            return false;
    }
    return p == end;
}

// One envelope: its points' ticks rise, their values lie in 0 to 64, and the
// sustain and loop points exist.
bool usable_envelope(const ByteReader& r, std::size_t points, unsigned count, unsigned sustain,
                     unsigned loopstart, unsigned loopend, unsigned type)
{
    // Tested even for an envelope switched off. Twelve points of 4 bytes fill 48, just the room
    // from 129 to the panning points at 177.
    if (count > xm::maxenvpoints)
        return false;
    if (!(type & xm::envelopeon))
        return true;  // switched off: never read
    // The three indices count from 0 and must name existing points, whether or not the type's
    // sustain bit is set.
    if (count == 0 || sustain >= count || loopstart >= count || loopend >= count || loopstart > loopend)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t point = points + i * xm::envpointsize;
        // Equal ticks are refused too: 0, 10, 10 fails at the third point. The first point has no
        // predecessor to compare with.
        if (r.u(point + xm::envvalue, 2) > xm::maxenvvalue ||
            (i > 0 && r.u(point, 2) <= r.u(point - xm::envpointsize, 2)))
            return false;
    }
    return true;
}

// The instrument header at `at`, already known to lie inside, with its samples.
bool usable_instrument_header(const ByteReader& r, std::size_t at, unsigned samples)
{
    namespace in = xm::instrument;
    const Bytes& b = r.b;
    // The walk in usable_module steps from one sample header to the next by this fixed size, so a
    // module that states another cannot be followed.
    if (r.u(at + in::sampleheadersize, 4) != xm::sample::headersize)
        return false;
    for (unsigned k = 0; k < xm::keymapsize; ++k)
        if (b[at + in::keymap + k] >= samples)
            return false;
    return usable_envelope(r, at + in::volumepoints, b[at + in::volumecount], b[at + in::volumesustain],
                           b[at + in::volumeloopstart], b[at + in::volumeloopend], b[at + in::volumetype]) &&
           usable_envelope(r, at + in::panningpoints, b[at + in::panningcount], b[at + in::panningsustain],
                           b[at + in::panningloopstart], b[at + in::panningloopend], b[at + in::panningtype]) &&
           b[at + in::vibratotype] <= xm::maxvibratotype;
}

}  // namespace

// Walks the whole module: header, patterns, instruments and their samples,
// with every count inside the format's limits and every part inside the file.
bool usable_module(const Bytes& b)
{
    namespace h = xm::header;
    const ByteReader r(b);
    // The length test must come first: it covers 60 + 276 = 336 bytes, which hold every fixed
    // field and all 256 orders read below.
    if (!r.has(0, h::size + h::minsize) || std::memcmp(b.data(), h::signature, h::signaturesize) != 0 ||
        b[h::eofmark] != h::eofmarkvalue || r.u(h::version, 2) != h::versionvalue)
        return false;
    const std::uint32_t headersize = r.u(h::size, 4);
    const unsigned orders = r.u(h::orders, 2), restart = r.u(h::restart, 2), channels = r.u(h::channels, 2);
    const unsigned patterns = r.u(h::patterns, 2), instruments = r.u(h::instruments, 2);
    const unsigned speed = r.u(h::speed, 2), bpm = r.u(h::bpm, 2);
    if (headersize < h::minsize || !r.has(h::size, headersize) || orders < 1 || orders > xm::maxorders ||
        restart >= orders || channels < 1 || channels > xm::maxchannels || patterns > xm::maxpatterns ||
        instruments > xm::maxinstruments || speed < xm::minspeed || speed > xm::maxspeed ||
        bpm < xm::minbpm || bpm > xm::maxbpm)
        return false;
    // There is at least one order, so a module without patterns fails here.
    for (unsigned i = 0; i < orders; ++i)
        if (b[h::ordertable + i] >= patterns)
            return false;

    std::size_t at = h::size + headersize;
    for (unsigned p = 0; p < patterns; ++p) {
        namespace pt = xm::pattern;
        if (!r.has(at, pt::headersize))
            return false;
        const std::uint32_t length = r.u(at + pt::length, 4);
        const unsigned rows = r.u(at + pt::rows, 2), packed = r.u(at + pt::packedsize, 2);
        // A header longer than 9 bytes is accepted, and its stated length is what leads to the
        // notes.
        if (length < pt::headersize || !r.has(at, length) || b[at + pt::packing] != 0 || rows < 1 ||
            rows > xm::maxrows)
            return false;
        at += length;
        // A packed size of 0 is an empty pattern, with no notes to walk.
        if (!r.has(at, packed) || (packed && !usable_pattern_data(r, at, packed, rows * channels)))
            return false;
        at += packed;
    }

    for (unsigned i = 0; i < instruments; ++i) {
        namespace in = xm::instrument;
        if (!r.has(at, in::minsize))
            return false;
        const std::uint32_t size = r.u(at + in::size, 4);
        const unsigned samples = r.u(at + in::samples, 2);
        // The size is settled before the instrument's fields are read: 243 bytes reach past the
        // last of them, the vibrato type at 235.
        if (samples > xm::maxsamples || size < (samples ? in::minsizewithsamples : in::minsize) ||
            !r.has(at, size) || (samples && !usable_instrument_header(r, at, samples)))
            return false;
        at += size;
        // All sample headers come before the first sample's data, so the lengths are summed here
        // and skipped together afterwards.
        std::uint64_t data = 0;
        for (unsigned s = 0; s < samples; ++s, at += xm::sample::headersize) {
            namespace sm = xm::sample;
            if (!r.has(at, sm::headersize))
                return false;
            // Held in 64 bits so that start plus length cannot wrap: 0xFFFFFFFF + 2 would be 1 in
            // 32 bits and pass as a short loop.
            const std::uint64_t length = r.u(at + sm::length, 4), loopstart = r.u(at + sm::loopstart, 4),
                                looplength = r.u(at + sm::looplength, 4);
            const unsigned type = b[at + sm::type];
            const unsigned loop = type & xm::sampleloopmask;
            if (loop == xm::sampleloopmask || b[at + sm::volume] > xm::maxvolume)
                return false;
            // Lengths are in bytes, and a 16-bit sample takes two.
            if ((type & xm::sample16bit) && (length % 2 || loopstart % 2 || looplength % 2))
                return false;
            if (loop && loopstart + looplength > length)
                return false;
            data += length;
        }
        if (!r.has(at, data))
            return false;
        at += data;
    }
    // Bytes left after the last instrument are accepted.
    return true;
}
