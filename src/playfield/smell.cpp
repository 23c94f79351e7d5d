// SPDX-License-Identifier: GPL-3.0-or-later
// The smell fields: scent from the empire's blood and perfume from sirens,
// swept in place over the inner area, and the step an enemy takes up them.
#include "playfield/smell.h"

#include "playfield/grid.h"

float scent[xtiles][ytiles];
float perfume[xtiles][ytiles];

namespace {

constexpr float bloodscent = 1.0f;
constexpr float sirenperfume = 4.0f;
constexpr float neighbourcount = 4.0f;  // divisor of the neighbour mean

// One in-place sweep: left and upper neighbours already hold this sweep's
// values, right and lower ones the previous sweep's.  The ring is only read.
template <typename SourceValue>
void sweep(float (&field)[xtiles][ytiles], SourceValue source)
{
    for (int x = innerleft; x <= innerright; ++x) {
        for (int y = innertop; y <= innerbottom; ++y) {
            if (canenemymove(x, y)) {
                // One rounded float per step, left, right, up, down: a wider
                // float unit then sums as every other machine does.
                float sum = field[x - 1][y] + field[x + 1][y];
                sum += field[x][y - 1];
                sum += field[x][y + 1];
                field[x][y] = sum / neighbourcount;
            } else
                field[x][y] = source(x, y);
        }
    }
}

}  // namespace

void clear_smell()
{
    for (int x = 0; x < xtiles; ++x) {
        for (int y = 0; y < ytiles; ++y) {
            scent[x][y] = 0.0f;
            perfume[x][y] = 0.0f;
        }
    }
}

void update_scent()
{
    sweep(scent, [](int x, int y) { return canplayermove(x, y) ? bloodscent : 0.0f; });
}

void update_perfume()
{
    sweep(perfume, [](int x, int y) { return siren(x, y) ? sirenperfume : 0.0f; });
}

int smell_step(int x, int y)
{
    if (!ingrid(x, y))
        return -1;
    float best = scent[x][y];
    int step = -1;
    for (int d : smellorder) {
        const int nx = x + dirx[d], ny = y + diry[d];
        if (!ingrid(nx, ny) || obstacles[nx][ny])
            continue;
        if (scent[nx][ny] > best) {
            best = scent[nx][ny];
            step = d;
        }
        if (perfume[nx][ny] > best) {
            best = perfume[nx][ny];
            step = d;
        }
    }
    return step;
}
