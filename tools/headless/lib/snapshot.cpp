/*
 * Turns the displayed screen into RGB rows, then either encodes them as a PNG or folds them into a
 * digest. Both ways take their bytes from the same row function, so a digest covers the pixel data
 * its PNG would hold.
 */
#include "snapshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

// Row y of the screen as the PNG holds it: red, green, blue per pixel.
void shown_row(const HeadlessPlatform& platform, int y, std::vector<png_byte>& row) {
    // Rows lie back to back, one palette index per pixel: at width 640, row 2 starts at byte 1280.
    // The caller must size the row to three bytes per pixel.
    const uint8_t* pixels = platform.shown_pixels.data() + static_cast<size_t>(y) * platform.screen_width;
    for (int x = 0; x < platform.screen_width; ++x) {
        const PaletteEntry& colour = platform.shown_palette[pixels[x]];
        row[3 * x] = colour.red;
        row[3 * x + 1] = colour.green;
        row[3 * x + 2] = colour.blue;
    }
}

}  // namespace

bool write_snapshot(const HeadlessPlatform& platform, const std::string& path, std::string& error) {
    const int width = platform.screen_width;
    const int height = platform.screen_height;
    if (width <= 0 || height <= 0) {
        error = "the screen is not open";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // With no error handler given above, libpng reports a failure by jumping back to this setjmp,
    // which then returns non-zero. A failed creation of either struct takes the same way out.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        shown_row(platform, y, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(file) == 0;
    // Closing writes out what is still buffered, so a full disk may show up only here.
    if (!closed) error = "cannot write " + path;
    return closed;
}

uint64_t snapshot_digest(const HeadlessPlatform& platform) {
    uint64_t digest = 0xcbf29ce484222325u;
    // A screen that is not open gives the starting value, the digest of no bytes.
    if (platform.screen_width <= 0 || platform.screen_height <= 0) return digest;
    std::vector<png_byte> row(static_cast<size_t>(platform.screen_width) * 3);
    for (int y = 0; y < platform.screen_height; ++y) {
        shown_row(platform, y, row);
        // FNV-1a mixes the byte in before multiplying; the product wraps at 64 bits by design.
        for (png_byte byte : row) digest = (digest ^ byte) * 0x100000001b3u;
    }
    return digest;
}
