// The player steps that close the object walk: the player is drawn, blinking
// while protected, then a hit taken during the walk is settled or the player
// gets up.
#pragma once

#include <cstdint>

struct Game;

// Player.frame of a hit taken in this walk and not yet settled.
constexpr int32_t frame_hit_waiting = -500;

void draw_and_settle_player(Game& game);
