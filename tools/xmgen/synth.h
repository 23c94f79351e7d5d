// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesiser: the one sample of each instrument, computed from its kind
// and settings, normalised to one peak and the same on every run.
#pragma once

#include "score.h"

#include <string>
#include <vector>

struct Sample {
    std::vector<double> data;  // 16-bit values, not yet rounded
    bool looped = false;       // a forward loop over the whole sample
    int relnote = 0;           // semitones added to every note it plays
};

// The sample of `ins`, read from the score `file`.  Throws a Failure naming
// the instrument's line for a setting it does not know or that is out of
// range, and for a sample that comes out silent.
Sample synthesise(const Instrument& ins, const std::string& file);
