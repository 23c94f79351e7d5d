// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of drawing: every screen's draw into the canvas, the game screen
// on the crowded and the played board, and the 4x stretch of the canvas onto
// a 640x480 bitmap (the CPU part of a present, without the X server).
#include "boards.h"

#include "frame/canvas.h"
#include "frame/flags.h"
#include "headless/setup.h"
#include "playfield/lists.h"
#include "screens/game.h"
#include "screens/gameover.h"
#include "screens/intro.h"
#include "screens/title.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

namespace {

void BM_GameLoop_draw(benchmark::State& state)
{
    restore_snapshot(bench_board(state.range(0)));
    for (auto _ : state) {
        GameLoop::draw();
        benchmark::ClobberMemory();
    }
    state.SetLabel((state.range(0) == 0 ? "crowded: " : "played: ") +
                   std::to_string(enemies.size()) + " enemies, " + std::to_string(walls.size()) +
                   " forks");
}
BENCHMARK(BM_GameLoop_draw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

template <typename Screen>
void BM_screen_draw(benchmark::State& state)
{
    headless_allegro(SOURCE_DIR "/bmp/tilemap.bmp");
    for (auto _ : state) {
        Screen::draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK_TEMPLATE(BM_screen_draw, IntroLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_screen_draw, TitleLoop)->Unit(benchmark::kMicrosecond);

// The story page with the most text.
void BM_StartingLoop_draw_last_page(benchmark::State& state)
{
    headless_allegro(SOURCE_DIR "/bmp/tilemap.bmp");
    frame = 6;
    for (auto _ : state) {
        StartingLoop::draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StartingLoop_draw_last_page)->Unit(benchmark::kMicrosecond);

// Shrinkage, the reason with the most text.
void BM_GameOverLoop_draw(benchmark::State& state)
{
    headless_allegro(SOURCE_DIR "/bmp/tilemap.bmp");
    kills = 361;
    empire = 120;
    maxempire = 131;
    deathbymurder = false;
    for (auto _ : state) {
        GameOverLoop::draw();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GameOverLoop_draw)->Unit(benchmark::kMicrosecond);

void BM_stretch_canvas(benchmark::State& state)
{
    headless_allegro(SOURCE_DIR "/bmp/tilemap.bmp");
    for (auto _ : state) {
        stretch_blit(buffer, screen, 0, 0, screenwidth, screenheight, 0, 0, screenwidth * 4,
                     screenheight * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_stretch_canvas)->Unit(benchmark::kMicrosecond);

}  // namespace
