// The smell fields the enemies climb: scent from the empire's blood, perfume
// from sirens, spread over grass by in-place relaxation sweeps.
#pragma once

#include "playfield/grid.h"

extern float scent[xtiles][ytiles];
extern float perfume[xtiles][ytiles];

// One in-place sweep of each field over the inner area.
void update_scent();
void update_perfume();
