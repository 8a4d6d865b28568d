#pragma once

#include <cstdint>

struct Game;

// Waits until `ms` milliseconds have passed since frame_mark, then marks now.
void wait_frame(Game& game, uint32_t ms);
