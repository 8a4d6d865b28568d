/*
 * Draws pseudo-random numbers from a linear congruential generator whose whole state is
 * Game.random_state, so the seed and the number of draws fix the sequence.
 */
#include "core/random.h"

#include "core/game.h"

void seed_random(Game& game, uint32_t seed) { game.random_state = seed; }

int32_t draw_random(Game& game) {
    game.random_state = game.random_state * 214013u + 2531011u;
    // Bits 16 to 30 of the state: seed 1 gives state 2745024 and the draw 41.
    return static_cast<int32_t>((game.random_state >> 16) & 0x7FFF);
}

void seed_random_from_clock(Game& game) {
    seed_random_with_draws(game, static_cast<int32_t>(game.platform->tick_count()) % 100);
}

void seed_random_with_draws(Game& game, int32_t draws) {
    seed_random(game, 1);
    for (int32_t i = 0; i < draws; ++i) draw_random(game);
}

int32_t draws_after_seed(uint32_t state) {
    // A scratch Game, so the running game's state is not disturbed.
    Game game;
    seed_random(game, 1);
    for (int32_t draws = 0; draws < 100; ++draws) {
        if (game.random_state == state) return draws;
        draw_random(game);
    }
    return -1;
}
