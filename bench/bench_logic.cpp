// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the rules: one game turn, the two smell sweeps, level set-up
// and one logic step of the game screen, on the crowded board and on the
// busiest board the bench walker reached in play.
#include "boards.h"

#include "frame/flags.h"
#include "playfield/level.h"
#include "playfield/smell.h"
#include "screens/game.h"

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

namespace {

// Fixed iteration counts where every iteration rebuilds the board: a step
// of well under a microsecond would otherwise run millions of rebuilds.
constexpr int rebuilditerations = 20000;

void label(benchmark::State& state, const GameSnapshot& s)
{
    state.SetLabel((state.range(0) == 0 ? "crowded: " : "played: ") +
                   std::to_string(s.enemies.size()) + " enemies, " +
                   std::to_string(s.walls.size()) + " forks");
}

// Runs `op` on a fresh copy of the board every iteration, timing only `op`.
template <typename Op>
void on_fresh_board(benchmark::State& state, int clock, Op op)
{
    const GameSnapshot& s = bench_board(state.range(0));
    for (auto _ : state) {
        restore_snapshot(s);
        other_count = clock;
        for (int k = 0; k < KEY_MAX; ++k)
            key[k] = 0;
        const auto start = std::chrono::steady_clock::now();
        op();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    label(state, s);
}

void BM_gametick(benchmark::State& state)
{
    on_fresh_board(state, 0, [] { GameLoop::gametick(); });
}
BENCHMARK(BM_gametick)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(rebuilditerations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The sweeps work in place and settle, so repeating them is the steady state.
void BM_update_scent(benchmark::State& state)
{
    const GameSnapshot& s = bench_board(state.range(0));
    restore_snapshot(s);
    for (auto _ : state) {
        update_scent();
        benchmark::ClobberMemory();
    }
    label(state, s);
}
BENCHMARK(BM_update_scent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_update_perfume(benchmark::State& state)
{
    const GameSnapshot& s = bench_board(state.range(0));
    restore_snapshot(s);
    for (auto _ : state) {
        update_perfume();
        benchmark::ClobberMemory();
    }
    label(state, s);
}
BENCHMARK(BM_update_perfume)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_place_initial_objects(benchmark::State& state)
{
    unsigned int seed = 1;
    for (auto _ : state) {
        std::srand(seed++);
        place_initial_objects();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_place_initial_objects)->Unit(benchmark::kMicrosecond);

// One logic step with the turn clock at `clock` before the timer's tick:
// 0 nothing but arrival and keys, 4 the scent sweep, 6 the perfume sweep,
// 30 the game turn.
void BM_GameLoop_logic(benchmark::State& state)
{
    const int clock = static_cast<int>(state.range(1));
    on_fresh_board(state, clock + 1, [] { GameLoop::logic(); });
}
BENCHMARK(BM_GameLoop_logic)
    ->ArgsProduct({{0, 1}, {0, 4, 6, turnticks}})
    ->ArgNames({"board", "clock"})
    ->Iterations(rebuilditerations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The mean logic step over a whole 31-tick cycle: 30 light steps and a turn.
void BM_GameLoop_logic_cycle(benchmark::State& state)
{
    const GameSnapshot& s = bench_board(state.range(0));
    for (auto _ : state) {
        restore_snapshot(s);
        other_count = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < turnperiod; ++i) {
            ++other_count;
            GameLoop::logic();
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() / turnperiod);
    }
    label(state, s);
}
BENCHMARK(BM_GameLoop_logic_cycle)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(rebuilditerations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
