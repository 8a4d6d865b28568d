// Where the picture goes in a window of any size, for each scaling mode; the
// same for every way of presenting it.
#pragma once

#include "platform/port/port_options.h"

struct PictureLayout {
    // The destination rectangle in window pixels, centred, aspect kept.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The whole factor the picture is first enlarged by with nearest-neighbour
    // (integer: the only one; sharp: the fit rounded up, before the smooth
    // step down; nearest: 1).
    int factor = 1;
};

// The layout of a source_width x source_height picture in a window of
// window_width x window_height. A window smaller than the picture shows it
// whole, scaled down, in every mode.
PictureLayout lay_out_picture(int window_width, int window_height, int source_width, int source_height,
                              ScaleMode mode);

// The size a window asked for in the options opens at: no larger than the
// desktop's usable area of usable_width x usable_height (the options keep the
// size as asked).
void limit_window_size(int& width, int& height, int usable_width, int usable_height);
