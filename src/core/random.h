#pragma once

#include <cstdint>

struct Game;

void seed_random(Game& game, uint32_t seed);
// 0 to 32767.
int32_t draw_random(Game& game);
// Seeds with 1, then discards as many draws as the tick count, read as a
// signed number, leaves over by 100 (none when that is 0 or negative).
void seed_random_from_clock(Game& game);
// Seeds with 1, then discards `draws` draws, as the start-up does.
void seed_random_with_draws(Game& game, int32_t draws);
// How many draws after the seed 1 give `state`: 0 to 99, or -1 when none does.
int32_t draws_after_seed(uint32_t state);
