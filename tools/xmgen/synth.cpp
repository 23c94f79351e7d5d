// SPDX-License-Identifier: GPL-3.0-or-later
// The instruments' sounds: looped tones of partials, a falling drum, a noise
// tick and a bell, all computed at the rate of note C-4.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double c4rate = 8363.0;   // playback rate of a sample at note C-4
constexpr int tableperiod = 64;     // samples in one cycle of a looped tone
constexpr int tablerelnote = 12;    // lifts that cycle length to C-4 = 261 Hz
constexpr double samplepeak = 0.95 * 32767;  // every sample is normalised to this

// Noise that comes out the same on every run, so the module is reproducible.
class Noise {
public:
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_ = 2463534242u;
};

struct Setting {
    const Instrument& ins;
    const std::string& file;
    double get(const std::string& key, double fallback, double lo, double hi) const
    {
        const auto it = ins.settings.find(key);
        if (it == ins.settings.end())
            return fallback;
        double value = 0;
        if (!todouble(it->second, value) || value < lo || value > hi)
            fail(file, ins.line,
                 key + " of '" + ins.name + "' must be a number from " + std::to_string(lo) +
                     " to " + std::to_string(hi));
        return value;
    }
};

// Partials (ratio to the fundamental, amplitude) of the tonal kinds.  Every
// ratio is a multiple of 1/2, so a loop of two cycles closes without a click.
std::vector<std::pair<double, double>> partials(const Instrument& ins, const std::string& file)
{
    std::vector<std::pair<double, double>> out;
    if (ins.kind == "partials") {
        if (!ins.settings.count("partials"))
            fail(file, ins.line, "instrument '" + ins.name + "' lists no partials=ratio:amp,...");
        for (const std::string& p : split(ins.settings.at("partials"), ',')) {
            const auto parts = split(p, ':');
            double r = 0, a = 0;
            if (parts.size() != 2 || !todouble(parts[0], r) || !todouble(parts[1], a) ||
                r <= 0 || std::fabs(r * 2 - std::round(r * 2)) > 1e-9)
                fail(file, ins.line, "partial '" + p + "' should read ratio:amplitude, " +
                                         "the ratio a multiple of 0.5");
            out.emplace_back(r, a);
        }
        return out;
    }
    const int harmonics = static_cast<int>(Setting{ins, file}.get("harmonics", 7, 1, 24));
    for (int n = 1; n <= harmonics; ++n) {
        if (ins.kind == "saw")
            out.emplace_back(n, 1.0 / n);
        else if (n % 2 == 1)
            out.emplace_back(n, ins.kind == "square" ? 1.0 / n : (n % 4 == 1 ? 1.0 : -1.0) / (n * n));
    }
    return out;
}

Sample tone(const Instrument& ins, const std::string& file)
{
    const auto parts = partials(ins, file);
    const Setting s{ins, file};
    // A second voice, detuned by whole cycles over the loop, beats slowly.
    const double cents = s.get("detune", 0, 0, 50);
    const double chorus = s.get("chorus", 0.5, 0, 1);
    int cycles = 1;
    if (cents > 0)
        cycles = static_cast<int>(std::lround(1.0 / (std::pow(2.0, cents / 1200.0) - 1.0)));
    const int length = 2 * cycles * tableperiod;
    Sample out;
    out.looped = true;
    out.relnote = tablerelnote;
    out.data.resize(length);
    for (int i = 0; i < length; ++i) {
        const double phase = 2 * pi * i / tableperiod;
        double v = 0;
        for (const auto& [ratio, amp] : parts) {
            v += amp * std::sin(ratio * phase);
            if (cents > 0)
                v += chorus * amp * std::sin(ratio * phase * (cycles + 1) / cycles);
        }
        out.data[i] = v;
    }
    return out;
}

// A low drum: a sine falling in pitch under a short noise thump.
Sample drum(const Instrument& ins, const std::string& file)
{
    const Setting s{ins, file};
    const double from = s.get("from", 110, 20, 2000), to = s.get("to", 45, 20, 2000);
    const double ms = s.get("length", 500, 10, 5000), noisy = s.get("noise", 0.2, 0, 1);
    const int n = static_cast<int>(c4rate * ms / 1000);
    Noise noise;
    Sample out;
    out.data.resize(n);
    double phase = 0, low = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double freq = to + (from - to) * std::exp(-6 * t);
        phase += 2 * pi * freq / c4rate;
        low += 0.2 * (noise.next() - low);
        const double attack = std::min(1.0, i / (0.002 * c4rate));
        out.data[i] = attack * std::exp(-4 * t) * (std::sin(phase) + noisy * low * std::exp(-30 * t));
    }
    return out;
}

// A soft tick: noise through a one-pole low-pass, dying fast.
Sample noiseburst(const Instrument& ins, const std::string& file)
{
    const Setting s{ins, file};
    const double ms = s.get("length", 80, 5, 2000), cutoff = s.get("cutoff", 2000, 50, 4000);
    const int n = static_cast<int>(c4rate * ms / 1000);
    const double k = 1 - std::exp(-2 * pi * cutoff / c4rate);
    Noise noise;
    Sample out;
    out.data.resize(n);
    double low = 0;
    for (int i = 0; i < n; ++i) {
        low += k * (noise.next() - low);
        out.data[i] = low * std::exp(-5.0 * i / n);
    }
    return out;
}

// A toll: inharmonic partials, the higher ones dying sooner.
Sample bell(const Instrument& ins, const std::string& file)
{
    const Setting s{ins, file};
    const double base = s.get("base", 147, 20, 1000), ms = s.get("length", 3000, 100, 8000);
    std::vector<std::pair<double, double>> parts;
    for (const std::string& p : split(ins.settings.count("partials") ? ins.settings.at("partials")
                                                                      : "1:1",
                                      ',')) {
        const auto bits = split(p, ':');
        double r = 0, a = 0;
        if (bits.size() != 2 || !todouble(bits[0], r) || !todouble(bits[1], a) || r <= 0 ||
            r * base >= c4rate / 2)
            fail(file, ins.line, "partial '" + p + "' should read ratio:amplitude, below 4 kHz");
        parts.emplace_back(r, a);
    }
    const int n = static_cast<int>(c4rate * ms / 1000);
    Sample out;
    out.data.resize(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / c4rate;
        const double attack = std::min(1.0, i / (0.003 * c4rate));
        double v = 0;
        for (const auto& [ratio, amp] : parts)
            v += amp * std::sin(2 * pi * base * ratio * t) * std::exp(-t * ratio * 3000 / ms);
        out.data[i] = attack * v;
    }
    return out;
}

}  // namespace

Sample synthesise(const Instrument& ins, const std::string& file)
{
    static const std::vector<std::string> known = {
        "volume", "fadeout", "env", "sustain", "vibrato", "harmonics", "partials", "detune",
        "chorus", "from", "to", "length", "noise", "cutoff", "base"};
    for (const auto& kv : ins.settings)
        if (find(known, kv.first) < 0)
            fail(file, ins.line, "instrument '" + ins.name + "' has unknown setting '" + kv.first + "'");
    Sample out;
    if (ins.kind == "drum")
        out = drum(ins, file);
    else if (ins.kind == "noise")
        out = noiseburst(ins, file);
    else if (ins.kind == "bell")
        out = bell(ins, file);
    else
        out = tone(ins, file);
    double peak = 0;
    for (double v : out.data)
        peak = std::max(peak, std::fabs(v));
    if (peak == 0)
        fail(file, ins.line, "instrument '" + ins.name + "' comes out silent");
    for (double& v : out.data)
        v = v / peak * samplepeak;
    return out;
}
