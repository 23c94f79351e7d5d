// SPDX-License-Identifier: GPL-3.0-or-later
// The score as xmgen reads it: instruments with their synthesis settings,
// channels, patterns of note cells, the play order and the loop's restart
// position; the failure that names a line of it; and the words it is made of.
#pragma once

#include "frame/xmlayout.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws a Failure reading "FILE:LINE: why".
[[noreturn]] void fail(const std::string& file, int line, const std::string& why);

struct Envelope {
    std::vector<std::pair<int, int>> points;  // (tick, volume 0..64)
    int sustain = -1;                         // index of the held point, -1 none
};

struct Instrument {
    std::string name, kind;
    std::map<std::string, std::string> settings;
    int line = 0;
    int volume = xm::maxvolume;
    Envelope env;
    int fadeout = 0;
    int vibdepth = 0, vibrate = 0, vibsweep = 0;
};

struct Cell {
    int note = 0;        // 0 nothing, 1..96, or xm::notekeyoff
    int instrument = 0;  // 1-based, 0 none
    int volume = -1;     // -1: the sample's own volume
};

struct Pattern {
    std::string name;
    int rows = 0;
    std::vector<std::vector<Cell>> cells;  // [row][channel]
    std::vector<int> filled;               // rows written, per channel
    std::vector<int> lastline;             // last score line of each channel
};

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

// The song of the score at `path`.  Throws a Failure naming the first line
// that breaks the score's rules, or the last when the score lacks a speed, a
// bpm, an order or a restart inside the order.
Song read_score(const std::string& path);

// The score's words, which the synthesiser reads in the instruments' settings too.
// The index of `name` in `names`, or -1.
int find(const std::vector<std::string>& names, const std::string& name);
// True, with `value` set, when the whole word is a number.
bool todouble(const std::string& word, double& value);
// `text` cut at each `sep`.
std::vector<std::string> split(const std::string& text, char sep);
