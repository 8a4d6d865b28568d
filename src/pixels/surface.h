// 8-bit palettised surfaces and the drawing operations the game performs on
// them. None of the operations clips: a copy or fill whose rectangle is not
// wholly inside its surfaces draws nothing and returns false.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Left and top inclusive, right and bottom exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    std::vector<uint8_t> pixels;
    bool has_color_key = false;  // source key: index 0 is not copied by keyed copies

    uint8_t* row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * pitch; }
    const uint8_t* row(int32_t y) const { return pixels.data() + static_cast<size_t>(y) * pitch; }
};

// A new surface, or nullptr when the size is not positive or memory runs out.
// Its contents are undefined by contract; this implementation zeroes them.
std::unique_ptr<Surface> make_surface(int32_t width, int32_t height);

// Copies src_rect of src to (x, y) of dst; with use_src_key, source pixels of
// index 0 leave dst unchanged (only when src has its colour key set).
bool blt_fast(Surface& dst, int32_t x, int32_t y, const Surface& src, const Rect& src_rect,
              bool use_src_key);

// Fills rect of dst (the whole surface when rect is null) with index.
bool blt_fill(Surface& dst, uint8_t index, const Rect* rect);

// Scales src_rect of src onto dst_rect of dst by nearest neighbour, skipping
// source pixels of index 0 when src has its colour key set.
bool blt_stretch_keyed(Surface& dst, const Rect& dst_rect, const Surface& src, const Rect& src_rect);
