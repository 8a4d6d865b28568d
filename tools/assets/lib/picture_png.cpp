/*
 * Moves indexed pixels between PNG and the picture format without changing their values. One
 * direction checks the PNG's kind, size and band before encode_picture writes the file; the other
 * decodes the picture and gives lodepng the same palette for input and output. Both return false
 * with `error` set on failure.
 */
#include "picture_png.h"

#include <lodepng.h>

#include <algorithm>

#include "gfx/picture.h"
#include "picture_encode.h"

namespace {

constexpr unsigned largest_side = 32767;

// Spreads 1, 2 or 4-bit indices into one byte per pixel; the decoder packs
// them as one continuous bit stream, rows unpadded.
std::vector<uint8_t> unpack_indices(const std::vector<unsigned char>& raw, unsigned width, unsigned height,
                                    unsigned bit_depth) {
    // At 8 bits the decoder's output already has one byte per pixel.
    if (bit_depth == 8) return raw;
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> pixels(count);
    const unsigned mask = (1u << bit_depth) - 1;
    for (size_t i = 0; i < count; ++i) {
        const size_t bit = i * bit_depth;
        // The first pixel sits in the highest bits of a byte. At 2 bits, pixel 5 starts at bit 10,
        // which is byte 1 with a shift of 8 - 2 - 2 = 4.
        const unsigned shift = 8 - bit_depth - static_cast<unsigned>(bit % 8);
        pixels[i] = static_cast<uint8_t>((raw[bit / 8] >> shift) & mask);
    }
    return pixels;
}

}  // namespace

bool picture_from_png(const Bytes& png, PictureBand band, Bytes& picture, std::string& error) {
    unsigned width = 0;
    unsigned height = 0;
    lodepng::State state;
    // Inspecting reads the PNG's header only, so kind and size can be refused before the pixels
    // are decompressed.
    if (const unsigned code = lodepng_inspect(&width, &height, &state, png.data(), png.size())) {
        error = std::string("not a readable PNG: ") + lodepng_error_text(code);
        return false;
    }
    if (state.info_png.color.colortype != LCT_PALETTE) {
        error = "not an indexed (palette) PNG";
        return false;
    }
    if (width == 0 || height == 0 || width > largest_side || height > largest_side ||
        static_cast<size_t>(width) * height > largest_picture_pixels) {
        error = "picture of " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
        return false;
    }
    // Without this lodepng would convert to RGBA and the palette indices would be lost.
    state.decoder.color_convert = 0;
    std::vector<unsigned char> raw;
    if (const unsigned code = lodepng::decode(raw, width, height, state, png)) {
        error = std::string("cannot decode the PNG: ") + lodepng_error_text(code);
        return false;
    }
    const LodePNGColorMode& color = state.info_png.color;
    const std::vector<uint8_t> pixels = unpack_indices(raw, width, height, color.bitdepth);

    // The first pixel outside the band ends the conversion; its position follows from i, so with
    // width 100 pixel 250 is at (50, 2).
    const int max_value = band_max_value(band);
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] > max_value) {
            error = "pixel value " + std::to_string(pixels[i]) + " at (" + std::to_string(i % width) + ", " +
                    std::to_string(i / width) + ") is outside the " + band_name(band) + " band (0-" +
                    std::to_string(max_value) + ")";
            return false;
        }
    }
    // Starts at zero so that entries the PNG does not define stay 0. lodepng keeps four bytes per
    // entry, and the fourth, alpha, is dropped.
    uint8_t palette[768] = {};
    for (size_t entry = 0; entry < std::min<size_t>(color.palettesize, 256); ++entry) {
        palette[3 * entry] = color.palette[4 * entry];
        palette[3 * entry + 1] = color.palette[4 * entry + 1];
        palette[3 * entry + 2] = color.palette[4 * entry + 2];
    }
    picture = encode_picture(static_cast<int>(width), static_cast<int>(height), pixels.data(), palette);
    return true;
}

bool picture_to_png(const Bytes& picture, Bytes& png, std::string& error) {
    PictureImage image;
    if (!decode_picture(picture.data(), picture.size(), image, &error)) return false;
    lodepng::State state;
    // Keeps lodepng from choosing another colour type or a smaller bit depth for the output.
    state.encoder.auto_convert = 0;
    // The raw and the PNG mode get equal palettes, so the indices pass through unchanged. Every
    // entry is written opaque, index 0 included.
    for (LodePNGColorMode* mode : {&state.info_raw, &state.info_png.color}) {
        mode->colortype = LCT_PALETTE;
        mode->bitdepth = 8;
        for (int entry = 0; entry < 256; ++entry) {
            lodepng_palette_add(mode, image.palette[3 * entry], image.palette[3 * entry + 1],
                                image.palette[3 * entry + 2], 255);
        }
    }
    std::vector<unsigned char> out;
    const unsigned code = lodepng::encode(out, image.pixels, static_cast<unsigned>(image.header.width),
                                          static_cast<unsigned>(image.header.height), state);
    if (code != 0) {
        error = std::string("cannot encode the PNG: ") + lodepng_error_text(code);
        return false;
    }
    png.assign(out.begin(), out.end());
    return true;
}
