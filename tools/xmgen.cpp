// Builds the background music from its text score: instruments described by
// simple synthesis settings, patterns as note lists, the play order and the
// loop's restart position.  Computes every sample and writes a FastTracker 2
// XM module (version 0x0104) by the layout the game checks.
// Usage: xmgen SCORE OUTPUT.
#include "frame/xmlayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double c4rate = 8363.0;   // playback rate of a sample at note C-4
constexpr int tableperiod = 64;     // samples in one cycle of a looped tone
// 8363 / 64 is about 130.7 cycles a second. Twelve semitones up doubles that to about 261.3 Hz, so
// this value and tableperiod must change together.
constexpr int tablerelnote = 12;    // lifts that cycle length to C-4 = 261 Hz
constexpr int notec4 = 49;          // XM note number of C-4
constexpr int notekeyoff = xm::notekeyoff;
constexpr int maxrows = xm::maxrows;
constexpr int maxchannels = xm::maxchannels;
constexpr int maxenvpoints = xm::maxenvpoints;
constexpr int maxvolume = xm::maxvolume;
constexpr std::size_t titlesize = xm::header::titlesize;
constexpr std::size_t namesize = xm::instrument::namesize;
constexpr double samplepeak = 0.95 * 32767;  // every sample is normalised to this

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Stands outside the reader because synthesis also reports errors, using the line stored in each
// Instrument after the score has been read.
[[noreturn]] void fail(const std::string& file, int line, const std::string& why)
{
    throw Failure(file + ":" + std::to_string(line) + ": " + why);
}

// ------------------------------------------------------------------ the score

struct Envelope {
    std::vector<std::pair<int, int>> points;  // (tick, volume 0..64)
    int sustain = -1;                         // index of the held point, -1 none
};

// The reader turns volume, fadeout, envelope and vibrato into the typed fields. The settings that
// shape the sound stay as text in the map until synthesis checks them, which is why the defining
// line is kept.
struct Instrument {
    std::string name, kind;
    std::map<std::string, std::string> settings;
    int line = 0;
    int volume = maxvolume;
    Envelope env;
    int fadeout = 0;
    int vibdepth = 0, vibrate = 0, vibsweep = 0;
};

struct Cell {
    int note = 0;        // 0 nothing, 1..96, or notekeyoff
    int instrument = 0;  // 1-based, 0 none
    int volume = -1;     // -1: the sample's own volume
};

// cells goes into the module, while filled and lastline only serve the reader: the first says
// where a channel's next note goes, the second which line to blame when the channel falls short.
struct Pattern {
    std::string name;
    int rows = 0;
    std::vector<std::vector<Cell>> cells;  // [row][channel]
    std::vector<int> filled;               // rows written, per channel
    std::vector<int> lastline;             // last score line of each channel
};

// References between the lists are 0-based positions: channelinstrument points into instruments
// and order into patterns. A restart of -1 means none was given, and finish refuses it.
struct Song {
    std::string title = "Brakmoor";
    int speed = 0, bpm = 0;
    std::vector<std::string> channels;
    std::vector<int> channelinstrument;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<int> order;
    int restart = -1;
    int restartline = 0;
};

int find(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

int instrumentindex(const Song& song, const std::string& name)
{
    for (std::size_t i = 0; i < song.instruments.size(); ++i)
        if (song.instruments[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// True only when the whole word is a number. value may already have changed when the result is
// false, as with "12x", so callers must not use it then.
bool toint(const std::string& word, int& value)
{
    std::size_t used = 0;
    try {
        value = std::stoi(word, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == word.size();
}

bool todouble(const std::string& word, double& value)
{
    std::size_t used = 0;
    try {
        value = std::stod(word, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == word.size();
}

// An empty text gives no parts, and a separator at the very end adds no empty part: "a,b," gives
// two. Doubled separators do give an empty part, which the callers' number checks then refuse.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    return parts;
}

// "C4", "F#3", "Bb1": the XM note number, or 0 when the word is no pitch.
int pitch(const std::string& word)
{
    static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G')
        return 0;
    // Semitones above C, shifted by a sharp or flat. "F#3" gives 5 + 1 = 6 and then 3 * 12 + 6 + 1
    // = 43, while "C4" gives 49, the value of notec4.
    int semi = semitones[word[0] - 'A'];
    std::size_t at = 1;
    if (word[at] == '#')
        ++semi, ++at;
    else if (word[at] == 'b')
        --semi, ++at;
    // Exactly one octave digit must remain. The length is tested first, so a word such as "C#" is
    // refused before word[at] is looked at.
    if (at + 1 != word.size() || word[at] < '0' || word[at] > '7')
        return 0;
    const int note = (word[at] - '0') * 12 + semi + 1;
    // An accidental can push a note off either end: "Cb0" works out to 0 and "B#7" to 97, and both
    // count as no pitch.
    return note >= 1 && note <= static_cast<int>(xm::maxnote) ? note : 0;
}

// Builds one Song from one pass over the score, so definitions must precede their use: instruments
// before the channels that play them, channels before patterns, patterns before the order. State
// gathers in song_ and line_, so an object is meant for a single read.
class ScoreReader {
public:
    ScoreReader(const std::string& path) : path_(path) {}

    Song read()
    {
        std::ifstream in(path_);
        if (!in)
            throw Failure(path_ + ": cannot open the score");
        std::string text;
        // Points at the pattern still being filled, inside song_.patterns. Growing that vector may
        // move its elements, so the pointer is cleared before another pattern is added and taken
        // again afterwards.
        Pattern* pattern = nullptr;
        while (std::getline(in, text)) {
            ++line_;
            // '#' opens a comment only as a word of its own: C#4 is a note.
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
                    text.erase(i);
                    break;
                }
            std::istringstream words(text);
            std::string keyword;
            if (!(words >> keyword))
                continue;
            // While a pattern is open, channel names are tried before keywords, so a channel
            // sharing a keyword's name is read as notes there. Outside a pattern a channel name is
            // an unknown keyword.
            const int channel = find(song_.channels, keyword);
            if (pattern && channel >= 0) {
                notes(*pattern, channel, words);
                continue;
            }
            // Patterns have no end marker: the first line that does not start with a channel name
            // closes the pattern and triggers the check that every channel is full.
            if (pattern)
                closepattern(*pattern);
            pattern = nullptr;
            if (keyword == "title") {
                std::getline(words >> std::ws, song_.title);
                if (song_.title.size() > titlesize)
                    here("the title has room for " + std::to_string(titlesize) + " characters");
            } else if (keyword == "speed") {
                song_.speed = number(words, "speed", xm::minspeed, xm::maxspeed);
            } else if (keyword == "bpm") {
                song_.bpm = number(words, "bpm", xm::minbpm, xm::maxbpm);
            } else if (keyword == "instrument") {
                instrument(words);
            } else if (keyword == "channel") {
                channeldef(words);
            } else if (keyword == "pattern") {
                song_.patterns.push_back(Pattern{});
                pattern = &song_.patterns.back();
                patternhead(*pattern, words);
            } else if (keyword == "order") {
                order(words);
            } else if (keyword == "restart") {
                song_.restart = number(words, "restart", 0, 255);
                // Kept because restart may stand above the order line, so its range can only be
                // checked in finish, when line_ has moved on.
                song_.restartline = line_;
            } else {
                here("unknown keyword '" + keyword + "'");
            }
        }
        // The last pattern may run to the end of the file, with no later keyword to close it.
        if (pattern)
            closepattern(*pattern);
        finish();
        return song_;
    }

private:
    [[noreturn]] void here(const std::string& why) const { fail(path_, line_, why); }

    int number(std::istringstream& words, const std::string& what, int lo, int hi) const
    {
        std::string word;
        int value = 0;
        if (!(words >> word))
            here("missing " + what);
        if (!toint(word, value) || value < lo || value > hi)
            here(what + " '" + word + "' is not a whole number from " + std::to_string(lo) +
                 " to " + std::to_string(hi));
        return value;
    }

    void instrument(std::istringstream& words)
    {
        Instrument ins;
        ins.line = line_;
        if (!(words >> ins.name >> ins.kind))
            here("an instrument needs a name and a kind");
        if (ins.name.size() > namesize)
            here("instrument name '" + ins.name + "' is longer than " + std::to_string(namesize) + " characters");
        // Names must be unique because channels and notes refer to instruments by name alone.
        if (instrumentindex(song_, ins.name) >= 0)
            here("instrument '" + ins.name + "' is defined twice");
        static const std::vector<std::string> kinds = {"triangle", "square", "saw", "partials",
                                                       "drum", "noise", "bell"};
        if (find(kinds, ins.kind) < 0)
            here("instrument '" + ins.name + "' has unknown kind '" + ins.kind +
                 "' (triangle, square, saw, partials, drum, noise or bell)");
        std::string setting;
        while (words >> setting) {
            const auto eq = setting.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == setting.size())
                here("setting '" + setting + "' should read name=value");
            // Splits at the first '=', so later ones belong to the value. A setting given twice on
            // one line keeps the last value.
            ins.settings[setting.substr(0, eq)] = setting.substr(eq + 1);
        }
        ins.volume = intsetting(ins, "volume", maxvolume, 0, maxvolume);
        ins.fadeout = intsetting(ins, "fadeout", 0, 0, 4095);
        if (ins.settings.count("env")) {
            for (const std::string& point : split(ins.settings["env"], ',')) {
                const auto parts = split(point, ':');
                int tick = 0, vol = 0;
                if (parts.size() != 2 || !toint(parts[0], tick) || !toint(parts[1], vol) ||
                    tick < 0 || vol < 0 || vol > static_cast<int>(xm::maxenvvalue))
                    here("envelope point '" + point + "' should read tick:volume (volume 0 to 64)");
                // Ticks must rise strictly; two points on the same tick are refused as well.
                if (!ins.env.points.empty() && tick <= ins.env.points.back().first)
                    here("envelope ticks must rise, '" + point + "' does not");
                ins.env.points.emplace_back(tick, vol);
            }
            if (ins.env.points.size() < 2 ||
                ins.env.points.size() > static_cast<std::size_t>(maxenvpoints))
                here("an envelope needs 2 to " + std::to_string(maxenvpoints) + " points");
            // The upper limit depends on the number of points, so this has to follow the loop that
            // collects them. With 4 points the valid positions are 0 to 3.
            ins.env.sustain = intsetting(ins, "sustain", -1, 0,
                                         static_cast<int>(ins.env.points.size()) - 1);
        }
        if (ins.settings.count("vibrato")) {
            const auto parts = split(ins.settings["vibrato"], ',');
            if (parts.size() != 3 || !toint(parts[0], ins.vibdepth) ||
                !toint(parts[1], ins.vibrate) || !toint(parts[2], ins.vibsweep) ||
                ins.vibdepth < 0 || ins.vibdepth > 15 || ins.vibrate < 0 || ins.vibrate > 63 ||
                ins.vibsweep < 0 || ins.vibsweep > 255)
                here("vibrato should read depth,rate,sweep (0-15, 0-63, 0-255)");
        }
        song_.instruments.push_back(ins);
    }

    // The fallback is returned without a range check. That lets sustain use -1 for "no held
    // point", a value the score itself cannot set.
    int intsetting(Instrument& ins, const std::string& key, int fallback, int lo, int hi) const
    {
        if (!ins.settings.count(key))
            return fallback;
        int value = 0;
        if (!toint(ins.settings[key], value) || value < lo || value > hi)
            here(key + " of '" + ins.name + "' must be a whole number from " +
                 std::to_string(lo) + " to " + std::to_string(hi));
        return value;
    }

    void channeldef(std::istringstream& words)
    {
        std::string name, instr;
        if (!(words >> name >> instr))
            here("a channel needs a name and its instrument");
        // patternhead sizes each pattern's rows by the channels known at that moment, so a channel
        // added later would have no cells in earlier patterns.
        if (!song_.patterns.empty())
            here("channels must be declared before the first pattern");
        if (find(song_.channels, name) >= 0)
            here("channel '" + name + "' is declared twice");
        if (song_.channels.size() == static_cast<std::size_t>(maxchannels))
            here("more than " + std::to_string(maxchannels) + " channels");
        const int index = instrumentindex(song_, instr);
        if (index < 0)
            here("channel '" + name + "' plays unknown instrument '" + instr + "'");
        song_.channels.push_back(name);
        song_.channelinstrument.push_back(index);
    }

    void patternhead(Pattern& p, std::istringstream& words)
    {
        if (!(words >> p.name))
            here("a pattern needs a name and its number of rows");
        // The pattern being read is already the last element of the list, so the loop stops one
        // short of it; otherwise every name would match itself.
        for (std::size_t i = 0; i + 1 < song_.patterns.size(); ++i)
            if (song_.patterns[i].name == p.name)
                here("pattern '" + p.name + "' is defined twice");
        if (song_.channels.empty())
            here("declare the channels before the first pattern");
        p.rows = number(words, "number of rows", 1, maxrows);
        // Rows start as default cells, which mean "nothing happens", so notes only has to write
        // the rows where an event begins.
        p.cells.assign(p.rows, std::vector<Cell>(song_.channels.size()));
        p.filled.assign(song_.channels.size(), 0);
        // Starting at the header's line gives closepattern a line to name for a channel that never
        // appears in the pattern.
        p.lastline.assign(song_.channels.size(), line_);
    }

    // One line of note tokens for one channel, appended to what it already holds.
    void notes(Pattern& p, int channel, std::istringstream& words)
    {
        p.lastline[channel] = line_;
        std::string token;
        // A token reads BODY/ROWS or BODY/ROWS*COUNT. "C4@40/2*3" plays C4 at volume 40 three
        // times, each 2 rows long: on an empty channel the events land on rows 0, 2 and 4 and
        // filled ends at 6.
        while (words >> token) {
            const auto slash = token.find('/');
            if (slash == std::string::npos)
                here("note '" + token + "' has no length (write it as NOTE/ROWS)");
            const std::string body = token.substr(0, slash);
            std::string length = token.substr(slash + 1);
            int count = 1, rows = 0;
            const auto star = length.find('*');
            if (star != std::string::npos) {
                if (!toint(length.substr(star + 1), count) || count < 1)
                    here("repeat count in '" + token + "' must be a whole number above 0");
                length.erase(star);
            }
            if (!toint(length, rows) || rows < 1)
                here("length of '" + token + "' must be a whole number of rows above 0");
            const Cell cell = event(body, channel, token);
            for (int i = 0; i < count; ++i) {
                // Checked on each repeat and before the write, so the row index below stays inside
                // the pattern.
                if (p.filled[channel] + rows > p.rows)
                    here("channel " + song_.channels[channel] + " runs past the " +
                         std::to_string(p.rows) + " rows of pattern " + p.name);
                // Only the first row of a note's length gets the event. The rows after it stay
                // empty, which in XM lets the note sound on.
                p.cells[p.filled[channel]][channel] = cell;
                p.filled[channel] += rows;
            }
        }
    }

    // Turns the part before the slash into a cell. "-" leaves the cell empty, so what is sounding
    // continues, while "off" writes a key-off without instrument or volume. Otherwise the body is
    // a pitch, INSTRUMENT:PITCH or a bare instrument name, each with an optional @volume.
    Cell event(const std::string& body, int channel, const std::string& token) const
    {
        Cell cell;
        if (body == "-")
            return cell;
        if (body == "off") {
            cell.note = notekeyoff;
            return cell;
        }
        // The volume is cut off first, so pitch and the instrument lookup see the bare word.
        std::string what = body;
        const auto at = what.find('@');
        if (at != std::string::npos) {
            int vol = 0;
            if (!toint(what.substr(at + 1), vol) || vol < 0 || vol > maxvolume)
                here("volume in '" + token + "' must be 0 to 64");
            cell.volume = vol;
            what.erase(at);
        }
        int instr = song_.channelinstrument[channel];
        int note = pitch(what);
        const auto colon = what.find(':');
        if (colon != std::string::npos) {
            // An instrument before the colon replaces the channel's own for this one event.
            instr = instrumentindex(song_, what.substr(0, colon));
            note = pitch(what.substr(colon + 1));
            if (instr < 0)
                here("unknown instrument in '" + token + "'");
        } else if (!note && instrumentindex(song_, what) >= 0) {
            // A bare instrument name plays at C-4, handy for drums. This is tried only when the
            // word is no pitch, so an instrument called "A1" can be reached this way only as
            // "A1:C4".
            instr = instrumentindex(song_, what);
            note = notec4;
        }
        if (!note)
            here("'" + token + "' is neither a note (C0 to B7), an instrument, '-' nor 'off'");
        cell.note = note;
        // Stored 1-based, because 0 in a cell means no instrument.
        cell.instrument = instr + 1;
        return cell;
    }

    // notes already stops a channel from running over, so a mismatch here means it falls short.
    // Rests have to be written out as "-/ROWS".
    void closepattern(const Pattern& p) const
    {
        for (std::size_t ch = 0; ch < song_.channels.size(); ++ch)
            if (p.filled[ch] != p.rows)
                fail(path_, p.lastline[ch],
                     "channel " + song_.channels[ch] + " fills " + std::to_string(p.filled[ch]) +
                         " of the " + std::to_string(p.rows) + " rows of pattern " + p.name);
    }

    // Appends, so the order may be spread over several lines, and a pattern may be named more than
    // once.
    void order(std::istringstream& words)
    {
        std::string name;
        while (words >> name) {
            int index = -1;
            for (std::size_t i = 0; i < song_.patterns.size(); ++i)
                if (song_.patterns[i].name == name)
                    index = static_cast<int>(i);
            if (index < 0)
                here("the order names pattern '" + name + "', which is not defined above");
            song_.order.push_back(index);
        }
    }

    // Checks what can only be known at the end of the score. A speed or bpm of 0 stands for "never
    // set".
    void finish()
    {
        if (!song_.speed || !song_.bpm)
            fail(path_, line_, "the score sets no speed or no bpm");
        if (song_.order.empty())
            fail(path_, line_, "the score has no order line");
        // The empty order was refused just above, so size() - 1 in the message cannot wrap around.
        if (song_.restart < 0 || song_.restart >= static_cast<int>(song_.order.size()))
            fail(path_, song_.restartline ? song_.restartline : line_,
                 "restart must name a position of the order, 0 to " +
                     std::to_string(song_.order.size() - 1));
    }

    std::string path_;
    int line_ = 0;
    Song song_;
};

// ------------------------------------------------------------------ synthesis

// Noise that comes out the same on every run, so the module is reproducible.
class Noise {
public:
    // A 32-bit xorshift step. From a nonzero start the state never becomes zero, so dividing by
    // 2^31 and subtracting 1 gives values strictly between -1 and 1. Each drum or noise instrument
    // makes its own generator, so adding one to the score does not alter the others.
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

// Looks up one synthesis setting as a number. It holds references to the instrument and file name,
// so it must not outlive them, and an absent key returns the fallback without a range check.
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

// The values may have any scale until synthesise normalises them. A relnote of 0, left as it is by
// the unlooped kinds, plays the data at c4rate on C-4, which is the rate those kinds compute with.
struct Sample {
    std::vector<double> data;
    bool looped = false;
    int relnote = 0;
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
            // Doubling the ratio must give a whole number within rounding: 1.5 becomes 3 and
            // passes, 1.3 becomes 2.6 and is refused.
            if (parts.size() != 2 || !todouble(parts[0], r) || !todouble(parts[1], a) ||
                r <= 0 || std::fabs(r * 2 - std::round(r * 2)) > 1e-9)
                fail(file, ins.line, "partial '" + p + "' should read ratio:amplitude, " +
                                         "the ratio a multiple of 0.5");
            out.emplace_back(r, a);
        }
        return out;
    }
    const int harmonics = static_cast<int>(Setting{ins, file}.get("harmonics", 7, 1, 24));
    // harmonics is the highest multiple, not the number of partials: with 7, square and triangle
    // use only 1, 3, 5 and 7. Square weights them 1/n; triangle uses 1, -1/9, 1/25, -1/49, the
    // alternating sign giving its straight flanks.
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
    // Chooses the loop so that the second voice fits exactly one extra cycle for every cycles of
    // the first. A detune of 50 cents is a factor of about 1.0293, giving cycles = 34.
    if (cents > 0)
        cycles = static_cast<int>(std::lround(1.0 / (std::pow(2.0, cents / 1200.0) - 1.0)));
    // The factor 2 is there for the half ratios. With cycles = 34 the loop has 4352 values, in
    // which the fundamental makes 68 turns and the detuned voice 70; at ratio 0.5 these are 34 and
    // 35, still whole.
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
        // Starts at from and falls towards to. With 110 and 45 the last value is about 45.2 Hz, as
        // exp(-6) leaves 0.25% of the gap.
        const double freq = to + (from - to) * std::exp(-6 * t);
        // The phase is summed step by step because the frequency keeps changing; computing it as
        // frequency times time would bend the pitch wrongly.
        phase += 2 * pi * freq / c4rate;
        low += 0.2 * (noise.next() - low);
        // Ramps up over 2 ms, about 17 values, so the drum starts from zero without a click.
        const double attack = std::min(1.0, i / (0.002 * c4rate));
        // The noise carries a second, much faster decay: a tenth of the way in, exp(-3) leaves it
        // 5% of its strength relative to the tone.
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
    // Filter coefficient for the cutoff at this rate. 2000 Hz gives 1 - exp(-1.50), about 0.78; a
    // lower cutoff gives a smaller k and a duller tick.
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
        // A partial must lie below half the sample rate, about 4181 Hz, or it would fold back as a
        // wrong pitch. With base 147 that allows ratios up to about 28.4.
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
        // At the end of the sample the exponent is -3 * ratio whatever the length: the fundamental
        // is down to about 5% and a partial at ratio 2 to about 0.25%.
        for (const auto& [ratio, amp] : parts)
            v += amp * std::sin(2 * pi * base * ratio * t) * std::exp(-t * ratio * 3000 / ms);
        out.data[i] = attack * v;
    }
    return out;
}

// Checks the setting names, computes the waveform by kind and scales it to the common peak. The
// kinds not tested by name, triangle, square, saw and partials, all go through tone.
Sample synthesise(const Instrument& ins, const std::string& file)
{
    // One list serves all kinds, so a new setting has to be added here as well, or every score
    // that uses it is refused.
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
    // Must come before the division below. Partials whose amplitudes are all 0 end up here.
    if (peak == 0)
        fail(file, ins.line, "instrument '" + ins.name + "' comes out silent");
    // The loudest value becomes about 31129 in size, so rounding to 16 bits cannot overflow.
    for (double& v : out.data)
        v = v / peak * samplepeak;
    return out;
}

// ------------------------------------------------------------------ XM output

// A part of the module of fixed size, zero where nothing is written; fields
// are written at the offsets of the shared layout.
class Block {
public:
    explicit Block(std::size_t size) : out_(size, '\0') {}
    // at() throws std::out_of_range for an offset beyond the block instead of writing past it. The
    // wider writers are built on this one and store the low byte first.
    void u8(std::size_t at, int v) { out_.at(at) = static_cast<char>(v & 0xff); }
    void u16(std::size_t at, int v) { u8(at, v), u8(at + 1, v >> 8); }
    void u32(std::size_t at, std::uint32_t v) { u16(at, v & 0xffff), u16(at + 2, v >> 16); }
    void text(std::size_t at, const std::string& s, std::size_t width)
    {
        // Replaces exactly as many bytes as it inserts, so the block keeps its size. Longer text
        // is cut at width and shorter text leaves the zero bytes behind it.
        out_.replace(at, std::min(s.size(), width), s, 0, width);
    }
    const std::string& bytes() const { return out_; }

private:
    std::string out_;
};

// Stores row by row, and channel by channel within a row. Each cell is a flag byte followed only
// by the fields it announces, so an empty cell takes 1 byte and C4 on instrument 1 without a
// volume takes 3: the flags, 49 and 1.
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
            // A volume of 0 is a real setting and must be stored; only -1 means none.
            if (c.volume >= 0)
                flags |= xm::hasvolume;
            out += static_cast<char>(flags);
            // The fields must follow in this order, note, instrument, volume, because a reader has
            // nothing but the flags to tell them apart.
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
    // The size field counts from its own offset, so the whole block is that offset plus minsize.
    Block b(h::size + h::minsize);
    b.text(0, h::signature, h::signaturesize);
    b.text(h::title, song.title, h::titlesize);
    b.u8(h::eofmark, h::eofmarkvalue);
    b.text(h::tracker, "Brakmoor xmgen", h::trackersize);
    b.u16(h::version, h::versionvalue);
    b.u32(h::size, h::minsize);
    b.u16(h::orders, static_cast<int>(song.order.size()));
    b.u16(h::restart, song.restart);
    b.u16(h::channels, static_cast<int>(song.channels.size()));
    b.u16(h::patterns, static_cast<int>(song.patterns.size()));
    b.u16(h::instruments, static_cast<int>(song.instruments.size()));
    b.u16(h::flags, h::linearfrequencies);
    b.u16(h::speed, song.speed);
    b.u16(h::bpm, song.bpm);
    // The table takes one byte per position, holding the pattern's place in the file; module
    // writes the patterns in that same order.
    for (std::size_t i = 0; i < song.order.size(); ++i)
        b.u8(h::ordertable + i, song.order[i]);
    return b.bytes();
}

std::string pattern(const Pattern& p)
{
    namespace pt = xm::pattern;
    // Packed first because the header in front of the data has to state its length in bytes.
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
    // Two blocks are filled, the instrument header here and the sample header further down, and
    // the sample data follows both.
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
    // With no held point the -1 is written as 0. The sustain flag below stays off in that case, so
    // point 0 is not taken as held.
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
    // XM counts length and loop length in bytes, two for each 16-bit value.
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
        const int value = static_cast<int>(std::lround(v));
        // The difference may exceed 16 bits, but only its low 16 are stored, and a player adding
        // them with wraparound gets the value back. From 31129 to -31129 the difference is -62258,
        // stored as 3278; 31129 + 3278 = 34407, which is -31129 in 16 bits.
        const int delta = value - previous;  // XM stores differences
        data += static_cast<char>(delta & 0xff);
        data += static_cast<char>((delta >> 8) & 0xff);
        // Keeps the rounded value rather than v, so rounding errors do not add up along the
        // sample.
        previous = value;
    }
    return b.bytes() + h.bytes() + data;
}

// Joins the parts in the order XM expects: header, patterns, instruments. Synthesis runs here, so
// a bad sound setting is reported only once the whole score has been read without error.
std::string module(const Song& song, const std::string& file)
{
    std::string out = header(song);
    for (const Pattern& p : song.patterns)
        out += pattern(p);
    // Must keep the score's order, since the cells refer to instruments by position.
    for (const Instrument& ins : song.instruments)
        out += instrument(ins, synthesise(ins, file));
    return out;
}

}  // namespace

// Reads, computes and only then opens the output, so a faulty score does not overwrite an existing
// module. Wrong usage returns 2 and a Failure returns 1.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xmgen SCORE OUTPUT\n");
        return 2;
    }
    try {
        const Song song = ScoreReader(argv[1]).read();
        const std::string data = module(song, argv[1]);
        std::ofstream out(argv[2], std::ios::binary);
        if (!(out << data))
            throw Failure(std::string(argv[2]) + ": cannot write the module");
    } catch (const Failure& e) {
        std::fprintf(stderr, "xmgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
