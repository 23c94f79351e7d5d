// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of a FastTracker 2 XM module, version 1.04: where each field
// lies, how large each part is, and the limits of the format.  xmgen writes
// modules by it and the game's loader checks them by it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xm {

constexpr std::size_t maxfilesize = 16u << 20;  // the largest module the game reads, far beyond any it needs

// Module header: offsets from the start of the file.
namespace header {
constexpr char signature[] = "Extended Module: ";
constexpr std::size_t signaturesize = sizeof signature - 1;
constexpr std::size_t title = 17, titlesize = 20;
constexpr std::size_t eofmark = 37;
constexpr unsigned char eofmarkvalue = 0x1a;
constexpr std::size_t tracker = 38, trackersize = 20;
constexpr std::size_t version = 58;
constexpr unsigned versionvalue = 0x0104;
constexpr std::size_t size = 60;             // 4 bytes; the header's size is counted from here
constexpr std::uint32_t minsize = 276;       // from `size` through the 256 orders
constexpr std::size_t orders = 64, restart = 66, channels = 68, patterns = 70, instruments = 72;
constexpr std::size_t flags = 74, speed = 76, bpm = 78;  // 2 bytes each
constexpr std::size_t ordertable = 80;       // one byte per order
constexpr unsigned linearfrequencies = 1;    // flag bit
}  // namespace header

// Pattern header: offsets from its start.  The packed notes follow it.
namespace pattern {
constexpr std::size_t length = 0;            // 4 bytes: the header's own length
constexpr std::size_t packing = 4;           // 1 byte, always 0
constexpr std::size_t rows = 5, packedsize = 7;  // 2 bytes each
constexpr std::uint32_t headersize = 9;
}  // namespace pattern

// A packed note: a flag byte naming the fields that follow, or a bare note.
constexpr unsigned packed = 0x80, packedfields = 0x1f;
constexpr unsigned hasnote = 0x01, hasinstrument = 0x02, hasvolume = 0x04, haseffect = 0x08, hasparameter = 0x10;
constexpr unsigned notefields = 5;           // note, instrument, volume, effect, parameter
constexpr unsigned setvolume = 0x10;         // volume column: set volume 0 to 64

// Instrument header: offsets from its start.  Its samples' headers follow it,
// then their data.
namespace instrument {
constexpr std::size_t size = 0;              // 4 bytes: the header's own size
constexpr std::size_t name = 4, namesize = 22;
constexpr std::size_t type = 26;
constexpr std::size_t samples = 27;          // 2 bytes; the fields below exist only with samples
constexpr std::size_t sampleheadersize = 29; // 4 bytes
constexpr std::size_t keymap = 33;           // one sample number per note
constexpr std::size_t volumepoints = 129, panningpoints = 177;  // 12 points of (tick, value), 2 bytes each
constexpr std::size_t volumecount = 225, panningcount = 226;
constexpr std::size_t volumesustain = 227, volumeloopstart = 228, volumeloopend = 229;
constexpr std::size_t panningsustain = 230, panningloopstart = 231, panningloopend = 232;
constexpr std::size_t volumetype = 233, panningtype = 234;
constexpr std::size_t vibratotype = 235, vibratosweep = 236, vibratodepth = 237, vibratorate = 238;
constexpr std::size_t fadeout = 239;         // 2 bytes
constexpr std::uint32_t minsize = 29;        // without samples
constexpr std::uint32_t minsizewithsamples = 243;  // through the fadeout and a reserved word
constexpr std::uint32_t writtensize = 263;   // as FastTracker 2 writes it
}  // namespace instrument

constexpr unsigned keymapsize = 96;
constexpr unsigned maxenvpoints = 12;
constexpr std::size_t envpointsize = 4;       // 2 bytes of tick, then 2 of value
constexpr std::size_t envvalue = 2;
constexpr unsigned maxenvvalue = 64;
constexpr unsigned envelopeon = 1, envelopesustain = 2;  // envelope type bits
constexpr unsigned maxvibratotype = 3;       // sine, square, ramp down, ramp up

// Sample header: offsets from its start.
namespace sample {
constexpr std::size_t length = 0, loopstart = 4, looplength = 8;  // 4 bytes each, in bytes
constexpr std::size_t volume = 12, finetune = 13, type = 14, panning = 15, relnote = 16;
constexpr std::size_t name = 18, namesize = 22;
constexpr std::uint32_t headersize = 40;
}  // namespace sample

constexpr unsigned sampleloopmask = 3, sampleforwardloop = 1, sample16bit = 0x10;  // sample type bits

// Limits of the format.
constexpr unsigned maxorders = 256;
constexpr unsigned maxchannels = 32;
constexpr unsigned maxpatterns = 256;
constexpr unsigned maxinstruments = 128;
constexpr unsigned maxrows = 256;
constexpr unsigned minspeed = 1, maxspeed = 31;
constexpr unsigned minbpm = 32, maxbpm = 255;
constexpr unsigned maxnote = 96;             // B-7
constexpr unsigned notekeyoff = 97;
constexpr unsigned maxeffect = 35;           // effects 0-9 and A-Z
constexpr unsigned maxsamples = 16;          // per instrument
constexpr unsigned maxvolume = 64;

}  // namespace xm
