// SPDX-License-Identifier: GPL-3.0-or-later
// The module's bytes: header, patterns packed note by note, and instruments
// with their sample's header and 16-bit delta data.
#include "writer.h"

#include "frame/xmlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A part of the module of fixed size, zero where nothing is written; fields
// are written at the offsets of the shared layout.
class Block {
public:
    // The size never changes afterwards: `u8` goes through `at()`, so a number written past the
    // end throws std::out_of_range instead of growing the block.
    explicit Block(std::size_t size) : out_(size, '\0') {}
    // Keeps only the low eight bits, so a negative value is stored in two's complement: -12
    // becomes 244.
    void u8(std::size_t at, int v) { out_.at(at) = static_cast<char>(v & 0xff); }
    void u16(std::size_t at, int v) { u8(at, v), u8(at + 1, v >> 8); }
    void u32(std::size_t at, std::uint32_t v) { u16(at, v & 0xffff), u16(at + 2, v >> 16); }
    void text(std::size_t at, const std::string& s, std::size_t width)
    {
        // Replaces exactly as many characters as it inserts, so later offsets do not shift. Longer
        // text is cut at `width`; shorter text leaves the zeros behind it.
        out_.replace(at, std::min(s.size(), width), s, 0, width);
    }
    const std::string& bytes() const { return out_; }

private:
    std::string out_;
};

// Walks the cells row by row. Each cell gives a flag byte, then only the fields it has, in the
// fixed order note, instrument, volume. An empty cell still takes one byte, which keeps the reader
// in step.
std::string packpattern(const Pattern& p)
{
    std::string out;
    for (const auto& row : p.cells)
        for (const Cell& c : row) {
            int flags = xm::packed;
            if (c.note)
                flags |= xm::hasnote;
            if (c.instrument)
                flags |= xm::hasinstrument;
            // Volume 0 is a real setting, so absence is a negative number here, while 0 means
            // absent for note and instrument.
            if (c.volume >= 0)
                flags |= xm::hasvolume;
            out += static_cast<char>(flags);
            if (c.note)
                out += static_cast<char>(c.note);
            if (c.instrument)
                out += static_cast<char>(c.instrument);
            if (c.volume >= 0)
                out += static_cast<char>(xm::setvolume + c.volume);
        }
    return out;
}

std::string header(const Song& song)
{
    namespace h = xm::header;
    Block b(h::size + h::minsize);
    b.text(0, h::signature, h::signaturesize);
    b.text(h::title, song.title, h::titlesize);
    b.u8(h::eofmark, h::eofmarkvalue);
    b.text(h::tracker, "Brakmoor xmgen", h::trackersize);
    b.u16(h::version, h::versionvalue);
    // The block was made `h::size + h::minsize` long, so this length counts from its own field to
    // the end of the order table.
    b.u32(h::size, h::minsize);
    b.u16(h::orders, static_cast<int>(song.order.size()));
    b.u16(h::restart, song.restart);
    b.u16(h::channels, static_cast<int>(song.channels.size()));
    b.u16(h::patterns, static_cast<int>(song.patterns.size()));
    b.u16(h::instruments, static_cast<int>(song.instruments.size()));
    b.u16(h::flags, h::linearfrequencies);
    b.u16(h::speed, song.speed);
    b.u16(h::bpm, song.bpm);
    for (std::size_t i = 0; i < song.order.size(); ++i)
        b.u8(h::ordertable + i, song.order[i]);
    return b.bytes();
}

std::string pattern(const Pattern& p)
{
    namespace pt = xm::pattern;
    // Packed first because the header needs the byte count, a 16-bit field. A cell takes at most 4
    // bytes, so 64 rows of 8 channels stay within 2048.
    const std::string packed = packpattern(p);
    Block b(pt::headersize);
    b.u32(pt::length, pt::headersize);
    b.u16(pt::rows, p.rows);
    b.u16(pt::packedsize, static_cast<int>(packed.size()));
    return b.bytes() + packed;
}

// One instrument with its one sample: the headers, then the data.
std::string instrument(const Instrument& ins, const Sample& s)
{
    namespace in = xm::instrument;
    Block b(in::writtensize);
    b.u32(in::size, in::writtensize);
    b.text(in::name, ins.name, in::namesize);
    b.u16(in::samples, 1);
    b.u32(in::sampleheadersize, xm::sample::headersize);
    for (std::size_t i = 0; i < ins.env.points.size(); ++i) {
        b.u16(in::volumepoints + i * xm::envpointsize, ins.env.points[i].first);
        b.u16(in::volumepoints + i * xm::envpointsize + xm::envvalue, ins.env.points[i].second);
    }
    b.u8(in::volumecount, static_cast<int>(ins.env.points.size()));
    // A negative sustain means none: 0 is stored, and the type byte below leaves the sustain flag
    // off.
    b.u8(in::volumesustain, std::max(ins.env.sustain, 0));
    b.u8(in::volumetype, ins.env.points.empty()
                             ? 0
                             : (xm::envelopeon | (ins.env.sustain >= 0 ? xm::envelopesustain : 0)));
    b.u8(in::vibratosweep, ins.vibsweep);  // the vibrato type stays 0: sine
    b.u8(in::vibratodepth, ins.vibdepth);
    b.u8(in::vibratorate, ins.vibrate);
    b.u16(in::fadeout, ins.fadeout);

    namespace sm = xm::sample;
    Block h(sm::headersize);
    // Lengths are in bytes, two per value: 1000 values give 2000.
    const std::uint32_t bytes = static_cast<std::uint32_t>(s.data.size() * 2);
    h.u32(sm::length, bytes);
    h.u32(sm::looplength, s.looped ? bytes : 0);  // a loop over the whole sample
    h.u8(sm::volume, ins.volume);
    h.u8(sm::type, xm::sample16bit | (s.looped ? xm::sampleforwardloop : 0));
    h.u8(sm::panning, 128);  // centre
    h.u8(sm::relnote, s.relnote);
    h.text(sm::name, ins.name + " (" + ins.kind + ")", sm::namesize);

    std::string data;
    int previous = 0;
    for (double v : s.data) {
        // Rounding comes before the difference, so rounding errors cannot add up along the sample.
        const int value = static_cast<int>(std::lround(v));
        // Values 100 and -50 give deltas 100 and -150, the latter stored as 6A FF. A jump from
        // 32767 to -32768 is -65535, kept as 1, which 16-bit addition wraps back correctly.
        const int delta = value - previous;  // XM stores differences
        data += static_cast<char>(delta & 0xff);
        data += static_cast<char>((delta >> 8) & 0xff);
        previous = value;
    }
    return b.bytes() + h.bytes() + data;
}

}  // namespace

// Needs a sample for each instrument, in the same order; `at()` throws if `samples` is shorter.
std::string module(const Song& song, const std::vector<Sample>& samples)
{
    std::string out = header(song);
    for (const Pattern& p : song.patterns)
        out += pattern(p);
    for (std::size_t i = 0; i < song.instruments.size(); ++i)
        out += instrument(song.instruments[i], samples.at(i));
    return out;
}
