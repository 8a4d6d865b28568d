// The frame as the presenter keeps it between flips, so that it can be shown
// again without the game: its palette indices, its colours, and the band of
// rows that changed since the window surface was last drawn.
#pragma once

#include <cstdint>
#include <vector>

struct KeptFrame {
    std::vector<uint8_t> pixels;  // width x height indices, rows without padding
    int width = 0;
    int height = 0;
    uint32_t colours[256] = {};  // ARGB8888, one per palette entry
    int changed_top = 0;         // rows changed_top to changed_bottom (exclusive) are new
    int changed_bottom = 0;
};
