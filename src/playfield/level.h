// Level set-up: a fresh grid, the player near the middle, rocks and trees
// away from it, and up to 15 peasants.
#pragma once

// Lays out a new level from the seeded random generator; leaves `walls` empty.
void place_initial_objects();
