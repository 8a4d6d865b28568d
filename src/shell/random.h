/*
 * Declares the seeding and drawing of random numbers for one Game.
 */
#pragma once

#include <cstdint>

struct Game;

void seed_random(Game& game, uint32_t seed);
// 0 to 32767.
int32_t draw_random(Game& game);
