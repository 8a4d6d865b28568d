#pragma once

#include <cstdint>

#include "gfx/surface.h"

struct Game;

void update_player(Game& game);
Rect player_sprite_cell(int32_t frame, int16_t posture, uint8_t facing);
