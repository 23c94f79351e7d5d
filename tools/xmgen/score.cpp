// SPDX-License-Identifier: GPL-3.0-or-later
// The score parser: reads the score line by line into a Song, refusing the
// first line that breaks its rules with the file and line named.
#include "score.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// This must agree with pitch("C4"), which gives 4 * 12 + 0 + 1 = 49. It is the note played when a
// token names an instrument without a pitch.
constexpr int notec4 = 49;          // XM note number of C-4
constexpr int notekeyoff = xm::notekeyoff;
constexpr int maxrows = xm::maxrows;
constexpr int maxchannels = xm::maxchannels;
constexpr int maxenvpoints = xm::maxenvpoints;
constexpr int maxvolume = xm::maxvolume;
constexpr std::size_t titlesize = xm::header::titlesize;
constexpr std::size_t namesize = xm::instrument::namesize;

// Instrument names are unique because instrument() refuses a second definition, so at most one
// entry can match. The index is 0-based, while cells store it plus one.
int instrumentindex(const Song& song, const std::string& name)
{
    for (std::size_t i = 0; i < song.instruments.size(); ++i)
        if (song.instruments[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Accepts the word only when stoi consumes all of it, so "12x" is refused although stoi would read
// 12. Text that is no number, or one too large for int, makes stoi throw and also gives false.
// After a false return, value may already hold the parsed prefix, so callers must not use it.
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

// "C4", "F#3", "Bb1": the XM note number, or 0 when the word is no pitch.
int pitch(const std::string& word)
{
    // Indexed by letter minus 'A', but counted in semitones above C, because octaves start at C.
    // That is why A and B hold the highest values.
    static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (word.size() < 2 || word[0] < 'A' || word[0] > 'G')
        return 0;
    int semi = semitones[word[0] - 'A'];
    std::size_t at = 1;
    if (word[at] == '#')
        ++semi, ++at;
    else if (word[at] == 'b')
        --semi, ++at;
    // Exactly one octave digit must remain after the optional accidental. "C#" stops here because
    // at is already past its end.
    if (at + 1 != word.size() || word[at] < '0' || word[at] > '7')
        return 0;
    // Note 1 is C0, hence the + 1. "Bb1" gives 12 + (11 - 1) + 1 = 23, and "Cb4" gives 48 - 1 + 1
    // = 48, the same note as "B3". The range check catches accidentals that leave the scale, such
    // as "Cb0", which comes to 0.
    const int note = (word[at] - '0') * 12 + semi + 1;
    return note >= 1 && note <= static_cast<int>(xm::maxnote) ? note : 0;
}

// Parses one score in a single pass. Names resolve against what song_ holds so far, so instruments
// must precede the channels using them, channels the patterns, and patterns the order. line_ and
// song_ build up during read(), so a reader serves for one call only.
class ScoreReader {
public:
    ScoreReader(const std::string& path) : path_(path) {}

    Song read()
    {
        std::ifstream in(path_);
        if (!in)
            throw Failure(path_ + ": cannot open the score");
        std::string text;
        // Points at the pattern still taking note lines, or is null outside one. It points into
        // song_.patterns, whose growth may move the elements, so it is cleared before the next
        // pattern is pushed.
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
            // A blank or comment-only line does not end the open pattern.
            if (!(words >> keyword))
                continue;
            // Inside a pattern, channel names are tried before keywords, so a channel named like a
            // keyword takes the line as notes. Outside a pattern, a channel name gets no special
            // treatment.
            const int channel = find(song_.channels, keyword);
            if (pattern && channel >= 0) {
                notes(*pattern, channel, words);
                continue;
            }
            // Any line that does not start with a channel name ends the pattern, so its
            // completeness is checked before the keyword is handled.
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
                song_.restartline = line_;
            } else {
                here("unknown keyword '" + keyword + "'");
            }
        }
        // The last pattern may run to the end of the file, with no following keyword to close it.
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
        // Kept so that synthesise(), which runs after parsing, can still name the score line when
        // a setting is wrong.
        ins.line = line_;
        if (!(words >> ins.name >> ins.kind))
            here("an instrument needs a name and a kind");
        if (ins.name.size() > namesize)
            here("instrument name '" + ins.name + "' is longer than " + std::to_string(namesize) + " characters");
        if (instrumentindex(song_, ins.name) >= 0)
            here("instrument '" + ins.name + "' is defined twice");
        // synthesise() has branches for drum, noise and bell and sends every other kind to tone().
        // A kind added only here would therefore be played as a looped tone.
        static const std::vector<std::string> kinds = {"triangle", "square", "saw", "partials",
                                                       "drum", "noise", "bell"};
        if (find(kinds, ins.kind) < 0)
            here("instrument '" + ins.name + "' has unknown kind '" + ins.kind +
                 "' (triangle, square, saw, partials, drum, noise or bell)");
        std::string setting;
        while (words >> setting) {
            const auto eq = setting.find('=');
            // Both sides of the first '=' must be non-empty, so "=5" and "volume=" are refused.
            // Setting names are not checked here; synthesise() refuses the unknown ones.
            if (eq == std::string::npos || eq == 0 || eq + 1 == setting.size())
                here("setting '" + setting + "' should read name=value");
            // A setting given twice on the line keeps its last value.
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
                // Ticks must rise strictly: "0:64,10:32,40:0" passes, but a second point at tick
                // 10 is refused.
                if (!ins.env.points.empty() && tick <= ins.env.points.back().first)
                    here("envelope ticks must rise, '" + point + "' does not");
                ins.env.points.emplace_back(tick, vol);
            }
            if (ins.env.points.size() < 2 ||
                ins.env.points.size() > static_cast<std::size_t>(maxenvpoints))
                here("an envelope needs 2 to " + std::to_string(maxenvpoints) + " points");
            // The sustain value is a 0-based index into the points just read, so its upper limit
            // depends on how many there are. Without an env setting, sustain is never read here.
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

    // The fallback is returned without a range check, which lets sustain use -1 for "none"
    // although its range starts at 0. The count test comes first because operator[] would
    // otherwise insert an empty entry for a missing key.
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
        // Each pattern's cells are sized by the number of channels when it starts, so a later
        // channel would have no column in it.
        if (!song_.patterns.empty())
            here("channels must be declared before the first pattern");
        if (find(song_.channels, name) >= 0)
            here("channel '" + name + "' is declared twice");
        if (song_.channels.size() == static_cast<std::size_t>(maxchannels))
            here("more than " + std::to_string(maxchannels) + " channels");
        const int index = instrumentindex(song_, instr);
        if (index < 0)
            here("channel '" + name + "' plays unknown instrument '" + instr + "'");
        // channels and channelinstrument are parallel: the same index gives a channel's name and
        // its default instrument.
        song_.channels.push_back(name);
        song_.channelinstrument.push_back(index);
    }

    void patternhead(Pattern& p, std::istringstream& words)
    {
        if (!(words >> p.name))
            here("a pattern needs a name and its number of rows");
        // The pattern being read is already the last element, so the loop stops one short to avoid
        // matching it against itself.
        for (std::size_t i = 0; i + 1 < song_.patterns.size(); ++i)
            if (song_.patterns[i].name == p.name)
                here("pattern '" + p.name + "' is defined twice");
        if (song_.channels.empty())
            here("declare the channels before the first pattern");
        p.rows = number(words, "number of rows", 1, maxrows);
        p.cells.assign(p.rows, std::vector<Cell>(song_.channels.size()));
        p.filled.assign(song_.channels.size(), 0);
        // Starts at the pattern's own line, so a channel that never gets notes is still reported
        // at a useful place.
        p.lastline.assign(song_.channels.size(), line_);
    }

    // One line of note tokens for one channel, appended to what it already holds.
    void notes(Pattern& p, int channel, std::istringstream& words)
    {
        p.lastline[channel] = line_;
        std::string token;
        while (words >> token) {
            const auto slash = token.find('/');
            if (slash == std::string::npos)
                here("note '" + token + "' has no length (write it as NOTE/ROWS)");
            // A token reads BODY/ROWS or BODY/ROWS*COUNT. "C4/4*3" plays C4 three times at 4 rows
            // each, taking 12 rows of the channel.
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
                if (p.filled[channel] + rows > p.rows)
                    here("channel " + song_.channels[channel] + " runs past the " +
                         std::to_string(p.rows) + " rows of pattern " + p.name);
                // Only the first row of the span gets the event; the others keep the empty default
                // cell. With "C4/4*3" from row 0, the note lands on rows 0, 4 and 8, and filled
                // ends at 12.
                p.cells[p.filled[channel]][channel] = cell;
                p.filled[channel] += rows;
            }
        }
    }

    // Turns the part before the slash into a cell. "-" gives an empty cell, so it takes up rows
    // without starting anything, and "off" gives a key-off without instrument or volume.
    Cell event(const std::string& body, int channel, const std::string& token) const
    {
        Cell cell;
        if (body == "-")
            return cell;
        if (body == "off") {
            cell.note = notekeyoff;
            return cell;
        }
        std::string what = body;
        // The volume is cut off first, so what remains is a pitch, an instrument or both.
        // "drum:C3@40" leaves "drum:C3" with volume 40, then note 37 on the instrument named drum.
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
        // With a colon, the named instrument replaces the channel's own for this note only.
        // Without one, a word that reads as a pitch is taken as a pitch, even if an instrument has
        // the same name.
        const auto colon = what.find(':');
        if (colon != std::string::npos) {
            instr = instrumentindex(song_, what.substr(0, colon));
            note = pitch(what.substr(colon + 1));
            if (instr < 0)
                here("unknown instrument in '" + token + "'");
        } else if (!note && instrumentindex(song_, what) >= 0) {
            instr = instrumentindex(song_, what);
            note = notec4;
        }
        if (!note)
            here("'" + token + "' is neither a note (C0 to B7), an instrument, '-' nor 'off'");
        cell.note = note;
        // Cells number instruments from 1, since 0 means none.
        cell.instrument = instr + 1;
        return cell;
    }

    // Every channel must account for every row, with rests written as "-". The failure names the
    // channel's last note line, not the line that ended the pattern.
    void closepattern(const Pattern& p) const
    {
        for (std::size_t ch = 0; ch < song_.channels.size(); ++ch)
            if (p.filled[ch] != p.rows)
                fail(path_, p.lastline[ch],
                     "channel " + song_.channels[ch] + " fills " + std::to_string(p.filled[ch]) +
                         " of the " + std::to_string(p.rows) + " rows of pattern " + p.name);
    }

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
            // Positions are appended, so several order lines join into one list, and a pattern may
            // be named repeatedly.
            song_.order.push_back(index);
        }
    }

    void finish()
    {
        // Zero is the default of both fields and here means the score never set them.
        if (!song_.speed || !song_.bpm)
            fail(path_, line_, "the score sets no speed or no bpm");
        if (song_.order.empty())
            fail(path_, line_, "the score has no order line");
        // Checked at the end because the order may grow after the restart line. An order of 5
        // entries allows 0 to 4. Without a restart line the default -1 fails here, and the message
        // falls back to the last line read.
        if (song_.restart < 0 || song_.restart >= static_cast<int>(song_.order.size()))
            fail(path_, song_.restartline ? song_.restartline : line_,
                 "restart must name a position of the order, 0 to " +
                     std::to_string(song_.order.size() - 1));
    }

    std::string path_;
    int line_ = 0;
    Song song_;
};

}  // namespace

[[noreturn]] void fail(const std::string& file, int line, const std::string& why)
{
    throw Failure(file + ":" + std::to_string(line) + ": " + why);
}

Song read_score(const std::string& path) { return ScoreReader(path).read(); }

// A linear search returning the first match. Callers test for a negative result before using it as
// an index.
int find(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Follows the same whole-word rule as toint(): "0.5x" is refused, and value may have changed even
// when the result is false.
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

// An empty text gives no parts, and a separator at the very end adds no empty part: "1:2," cut at
// ',' gives just "1:2". Two separators in a row do give an empty part between them, so callers
// check the number of parts and parse each one.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    return parts;
}
