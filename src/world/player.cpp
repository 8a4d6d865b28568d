// PLACEHOLDER: replaced by the Part that owns this file.
#include "world/player.h"

void update_player(Game&) {}
Rect player_sprite_cell(int32_t, int16_t, uint8_t) { return {}; }
