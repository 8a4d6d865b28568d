// Drawing the cell of an object, cut to the screen at its left, top, right and
// bottom edges.
#pragma once

#include <cstdint>

#include "pixels/surface.h"

struct Game;
struct ObjectRecord;

// Draws `cell` of `sheet` with the colour key at the object's screen position,
// `width` x `height` being the size the cut is measured with.
void draw_object_cell(Game& game, const ObjectRecord& object, const Surface* sheet, Rect cell,
                      int32_t width, int32_t height);
