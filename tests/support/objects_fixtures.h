// A game ready for the object walk and the status row, built in code: the size
// tables, a blank 640 x 480 back buffer, the four sprite sheets filled with a
// pattern that differs from pixel to pixel and is never 0, the camera at the
// top-left of a 40 x 30 tile map without walls, and the player standing out of
// the way with full energy.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/sound.h"
#include "support/fixtures.h"

void set_up_object_game(Game& game);

// The sheets' pattern at (x, y).
uint8_t sheet_pattern(int32_t x, int32_t y);

// True when the back buffer shows `cell` of `sheet` with its top-left at (x, y).
bool shows_cell(const Surface& back, int32_t x, int32_t y, const Surface& sheet, const Rect& cell);
// True when every pixel of `area` is still 0.
bool blank(const Surface& back, const Rect& area);
// True when every pixel of `area` is `index`.
bool filled_with(const Surface& back, const Rect& area, uint8_t index);

// The effects played so far, in order.
std::vector<Effect> effects_played(TestGame& test);
int times_played(TestGame& test, Effect effect);

ObjectRecord make_object(int16_t type, int16_t x, int16_t y, int16_t param = 0, int16_t life = 1,
                         int16_t tick = 0);
// Replaces the object table; every record is visited.
void set_objects(Game& game, const std::vector<ObjectRecord>& objects);
// Puts the camera's top-left corner at (left, top).
void place_camera(Game& game, int32_t left, int32_t top);
// A shot flying right with its top-left corner at (x, y).
void place_shot(Game& game, int slot, int32_t x, int32_t y);
