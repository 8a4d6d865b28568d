// Picture files ("gxfp"): palettised, run-length packed images with their own
// 256-colour palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pixels/surface.h"

struct Game;

struct PictureHeader {
    int16_t width = 0;
    int16_t height = 0;
    uint32_t packed_size = 0;
};

// A picture file decoded in memory: unshifted pixel values and the palette.
struct PictureImage {
    PictureHeader header;
    uint8_t palette[768] = {};
    std::vector<uint8_t> pixels;  // width x height, row by row
};

// The most pixels a picture may have: every surface a picture fills is far
// smaller, so a bigger claim is a damaged header.
constexpr size_t largest_picture_pixels = 16u * 1024u * 1024u;

// Decodes a whole picture file held in memory. False, with the reason when
// asked, for a wrong magic, a file shorter than its header and palette or its
// packed data, or a size that is not positive or above largest_picture_pixels.
bool decode_picture(const uint8_t* data, size_t size, PictureImage& image, std::string* reason = nullptr);

// Unpacks run-length packed data into exactly `count` pixels; pixels the data
// does not reach are 0.
void unpack_pixels(const uint8_t* packed, size_t packed_size, uint8_t* out, size_t count);

// These three say on standard error, in one line, why a picture failed.
std::unique_ptr<Surface> load_picture(Game& game, const char* path, uint8_t band_offset);
bool draw_picture_into(Game& game, const char* path, Surface& surface, uint8_t band_offset);
bool load_picture_palette(Game& game, const char* path, int first, int count);
