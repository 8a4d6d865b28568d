#pragma once

#include <cstdint>

#include "pixels/surface.h"

struct Game;

void update_player(Game& game);
// The body size of the current Player.posture (upright for a code it does not
// know).
const Rect& current_body_size(const Game& game);
Rect player_sprite_cell(int32_t frame, int16_t posture, uint8_t facing);
