// The frame enlarged on the processor: 8-bit palette indices through a table
// of 32-bit colours straight into a 32-bit picture of any size, by nearest
// neighbour. No SDL here: the window-surface presenter hands it the pixels.
#pragma once

#include <cstdint>

// Converts `count` palette indices into 32-bit colours.
void convert_row(const uint8_t* from, const uint32_t table[256], uint32_t* to, int count);

// Draws the width x height frame (pitch in bytes) into the out_width x
// out_height pixels at `out` (out_pitch in bytes). Destination pixel (x, y)
// shows the source pixel under its centre, as nearest-neighbour texture
// sampling does: column (2x + 1) * width / (2 out_width), rounded down, and
// the same for rows; at a whole factor f that is simply (x / f, y / f).
void scale_frame(const uint8_t* pixels, int pitch, int width, int height, const uint32_t table[256], uint8_t* out,
                 int out_pitch, int out_width, int out_height);

// The same for the source rows first_row to last_row (exclusive) only: the
// destination rows that show them are drawn, the others left as they are.
// Sets out_top and out_bottom (exclusive) to the destination rows drawn.
void scale_frame_rows(const uint8_t* pixels, int pitch, int width, int height, const uint32_t table[256],
                      uint8_t* out, int out_pitch, int out_width, int out_height, int first_row, int last_row,
                      int& out_top, int& out_bottom);

// Fills the pixels of a surface_width x surface_height picture that lie
// outside the rectangle at (x, y) of width x height with `colour`.
void fill_outside(uint8_t* out, int out_pitch, int surface_width, int surface_height, int x, int y, int width,
                  int height, uint32_t colour);
