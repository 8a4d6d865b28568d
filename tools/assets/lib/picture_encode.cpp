/*
 * Builds a picture file in memory: pack_run_length shrinks the pixels and picture_file puts header
 * and palette in front of them.
 */
#include "picture_encode.h"

namespace {

constexpr uint8_t run_marker = 255;
// A run of three costs as much as three plain bytes; longer ones save space.
constexpr size_t shortest_packed_run = 4;

}  // namespace

Bytes pack_run_length(const uint8_t* pixels, size_t count) {
    Bytes packed;
    packed.reserve(count / 2 + 16);
    size_t at = 0;
    while (at < count) {
        const uint8_t value = pixels[at];
        // The count is stored in one byte, so a run stops at 255: 300 equal pixels become runs of
        // 255 and 45.
        size_t run = 1;
        while (at + run < count && run < 255 && pixels[at + run] == value) ++run;
        // A pixel of value 255 is packed even when alone, since a plain 255 would read as a
        // marker.
        if (value == run_marker || run >= shortest_packed_run) {
            packed.push_back(run_marker);
            packed.push_back(static_cast<uint8_t>(run));
            packed.push_back(value);
        } else {
            packed.insert(packed.end(), run, value);
        }
        at += run;
    }
    return packed;
}

Bytes picture_file(int width, int height, const Bytes& packed, const uint8_t* palette) {
    Bytes file;
    // 784 is the 16 header bytes plus the 768 palette bytes.
    file.reserve(784 + packed.size());
    put_tag(file, "gxfp");
    put_u16(file, static_cast<uint32_t>(width));
    put_u16(file, static_cast<uint32_t>(height));
    put_u32(file, static_cast<uint32_t>(packed.size()));
    put_u32(file, 0);
    file.insert(file.end(), palette, palette + 768);
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

Bytes encode_picture(int width, int height, const uint8_t* pixels, const uint8_t* palette) {
    return picture_file(width, height,
                        pack_run_length(pixels, static_cast<size_t>(width) * static_cast<size_t>(height)), palette);
}
