// The master palette's fades and the boss's palette flash. Both compute the
// display palette from the master palette and leave the master unchanged.
#pragma once

#include <cstdint>

struct Game;

void apply_fade(Game& game, int32_t level);
void apply_flash(Game& game, int32_t level);
