// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the background music from its text score: instruments described by
// simple synthesis settings, patterns as note lists, the play order and the
// loop's restart position.  Computes every sample and writes a FastTracker 2
// XM module (version 0x0104) by the layout the game checks.
// Usage: xmgen SCORE OUTPUT.
#include "score.h"
#include "synth.h"
#include "writer.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xmgen SCORE OUTPUT\n");
        return 2;
    }
    try {
        const Song song = read_score(argv[1]);
        std::vector<Sample> samples;
        for (const Instrument& ins : song.instruments)
            samples.push_back(synthesise(ins, argv[1]));
        const std::string data = module(song, samples);
        std::ofstream out(argv[2], std::ios::binary);
        if (!(out << data))
            throw Failure(std::string(argv[2]) + ": cannot write the module");
    } catch (const Failure& e) {
        std::fprintf(stderr, "xmgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
