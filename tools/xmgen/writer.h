// SPDX-License-Identifier: GPL-3.0-or-later
// The XM writer: the bytes of the module for a song and its instruments'
// samples, laid out by frame/xmlayout.h, the layout the game's loader checks.
#pragma once

#include "score.h"
#include "synth.h"

#include <string>
#include <vector>

// The whole module: the header, the patterns, then each instrument of the
// song with its one sample, `samples[i]` for instrument i.
std::string module(const Song& song, const std::vector<Sample>& samples);
