// Feeds arbitrary bytes to the picture decoder.
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Skip headers asking for more than 16 M pixels: legal, but they only
    // measure the allocator.
    if (size >= 8) {
        const int32_t width = static_cast<int16_t>(data[4] | (data[5] << 8));
        const int32_t height = static_cast<int16_t>(data[6] | (data[7] << 8));
        if (static_cast<int64_t>(width) * height > (1 << 24)) return 0;
    }
    PictureImage image;
    if (decode_picture(data, size, image)) {
        volatile uint8_t sink = 0;
        for (uint8_t pixel : image.pixels) sink = sink ^ pixel;
        (void)sink;
    }
    return 0;
}
