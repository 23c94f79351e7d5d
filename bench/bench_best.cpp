// SPDX-License-Identifier: GPL-3.0-or-later
// The listing of the best games over a folder of 1,000 replays, the golden
// recordings of one game each in turn: cold, with no index, every replay
// read and played; warm, every figure found in the index.
#include "screens/best.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int folderreplays = 1000;

// Owns a temporary tree for the whole run: the constructor fills it and the destructor deletes it,
// index included.
struct Folder {
    std::string root, dir, index;
    Folder()
    {
        // mkdtemp overwrites the X's in place, so the template must be a writable array.
        char name[] = "/tmp/brakmoor-bench-best.XXXXXX";
        root = mkdtemp(name);
        dir = root + "/replays";
        index = root + "/cache/best.json";
        if (std::system(("mkdir -p " + dir).c_str()) != 0)
            throw std::runtime_error("cannot make " + dir);
        const char* const golden[] = {"esc", "long", "lost300", "murder", "shrinkage"};
        // The number in front keeps the repeated names apart: i = 7 gives 7 % 5 = 2, hence
        // 7-lost300.json, and each recording appears 200 times.
        for (int i = 0; i < folderreplays; ++i) {
            std::ifstream in(std::string(SOURCE_DIR "/tests/golden/") + golden[i % 5] + ".json");
            std::ofstream(dir + "/" + std::to_string(i) + "-" + golden[i % 5] + ".json") << in.rdbuf();
        }
    }
    ~Folder()
    {
        if (std::system(("rm -rf " + root).c_str()) != 0)
            std::fprintf(stderr, "cannot remove %s\n", root.c_str());
    }
};

Folder& folder()
{
    // Built on the first call, shared by both benchmarks and destroyed at normal exit.
    static Folder f;
    return f;
}

void list(benchmark::State& state, bool warm)
{
    Folder& f = folder();
    std::string warning;
    // This untimed pass fills the index, so that even the first timed one reads no replay.
    if (warm)
        list_best(f.dir, f.index, warning);
    for (auto _ : state) {
        if (!warm) {
            // Each pass leaves an index behind; it is deleted off the clock to make the next one
            // cold again.
            state.PauseTiming();
            unlink(f.index.c_str());
            state.ResumeTiming();
        }
        const BestListing l = list_best(f.dir, f.index, warning);
        // Guards the measurement itself: a cold pass must read all 1,000 files, a warm one none.
        if (l.best.size() != bestshown || l.files != folderreplays || l.read != (warm ? 0u : l.files))
            state.SkipWithError("the listing is not the folder's");
        benchmark::DoNotOptimize(l.best.data());
    }
    state.SetLabel(std::to_string(folderreplays) + " replays");
}

void BM_BestCold(benchmark::State& state) { list(state, false); }
void BM_BestWarm(benchmark::State& state) { list(state, true); }

}  // namespace

BENCHMARK(BM_BestCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BestWarm)->Unit(benchmark::kMillisecond);
