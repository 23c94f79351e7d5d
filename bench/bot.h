// A simple player for headless games and the measured runs: it walks along the
// empire's edge planting forks, one fresh key press every other logic step.
// It draws its own random numbers, never the game's.
#pragma once

#include <cstdint>

struct BotKeys {
    bool up = false, down = false, left = false, right = false;
};

// The keys to hold during the next logic step of the running game.
BotKeys bot_keys();
// Reseeds the bot's own generator and forgets its previous press.
void reset_bot(std::uint32_t seed);
