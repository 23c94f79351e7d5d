// SPDX-License-Identifier: GPL-3.0-or-later
// The smell fields the enemies climb: scent from the empire's blood, perfume
// from sirens, spread over grass by in-place relaxation sweeps.
#pragma once

#include "playfield/grid.h"

extern float scent[xtiles][ytiles];
extern float perfume[xtiles][ytiles];

// Neighbours in the order a smell step tries them.
constexpr int smellorder[directions] = {dir_left, dir_right, dir_up, dir_down};
// Neighbours in the order a swordsman looks for blood to strike: down before
// up, unlike the smell step.
constexpr int strikeorder[directions] = {dir_left, dir_right, dir_down, dir_up};

// Both fields zero everywhere, as a process starts them.
void clear_smell();
// One in-place sweep of each field over the inner area.
void update_scent();
void update_perfume();
// The direction of the neighbour a smell step from (x, y) enters, from the
// fields as they are now; -1 when the actor stays (no free neighbour beats
// the cell's own scent, or the cell is off the grid).  `Entity::follow_smell`
// takes this step; the bot predicts with it.
int smell_step(int x, int y);
