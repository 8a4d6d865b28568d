/*
 * Reads picture files, checks and unpacks them, and writes their pixels into a new surface or one
 * the caller already has. A band offset moves the pixel values on the way, so that pictures can
 * use different parts of the one display palette. Colours travel separately: load_picture_palette
 * copies part of a file's palette into the master palette, and nothing here shows it; a fade or
 * flash does that afterwards.
 */
#include "gfx/picture.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "core/game.h"
#include "core/game_file.h"
#include "core/paths.h"
#include "gfx/display.h"

namespace {

constexpr size_t header_size = 16;
// 256 entries of three bytes, red, green and blue, directly after the header.
constexpr size_t palette_size = 768;
constexpr uint8_t run_marker = 255;

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift; as a plain int, a top byte of 128 or more would not fit
// after moving up 24 bits.
uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool report_failure(const char* game_path, const std::string& reason) {
    std::fprintf(stderr, "wendrix2: cannot load %s: %s\n", host_path(game_path).c_str(), reason.c_str());
    return false;
}

bool refuse(std::string* reason, std::string text) {
    if (reason != nullptr) *reason = std::move(text);
    return false;
}

// Writes the picture's pixels, shifted into their band, into the top-left of
// the surface, as far as both reach.
void write_pixels(const PictureImage& image, Surface& surface, uint8_t band_offset) {
    const int32_t width = std::min<int32_t>(image.header.width, surface.width);
    const int32_t height = std::min<int32_t>(image.header.height, surface.height);
    for (int32_t y = 0; y < height; ++y) {
        // Picture rows follow each other without padding, while surface rows are padded to four
        // bytes, so the two sides step differently.
        const uint8_t* from = image.pixels.data() + static_cast<size_t>(y) * image.header.width;
        uint8_t* to = surface.row(y);
        for (int32_t x = 0; x < width; ++x) {
            // 0 stays 0 because keyed copies leave it out, whatever the band. Other values wrap at
            // 256: 200 with an offset of 100 becomes 44.
            to[x] = from[x] == 0 ? 0 : static_cast<uint8_t>(from[x] + band_offset);
        }
    }
}

std::optional<PictureImage> read_picture(const char* path) {
    std::vector<uint8_t> bytes;
    std::string reason;
    PictureImage image;
    if (!read_game_file(host_path(path), bytes, reason) || !decode_picture(bytes.data(), bytes.size(), image, &reason)) {
        report_failure(path, reason);
        return std::nullopt;
    }
    return image;
}

}  // namespace

// Any byte but 255 is one pixel; 255 is followed by a count and a value. With a count of 5, the
// bytes 7, 255, 3, 9 give 7, 9, 9, 9 and a filling 0. A single pixel of value 255 has to be packed
// as 255, 1, 255.
void unpack_pixels(const uint8_t* packed, size_t packed_size, uint8_t* out, size_t count) {
    size_t produced = 0;
    size_t at = 0;
    while (produced < count && at < packed_size) {
        const uint8_t byte = packed[at];
        if (byte != run_marker) {
            out[produced++] = byte;
            at += 1;
            continue;
        }
        // A run marker whose count or value lies past the data ends decoding.
        if (at + 2 >= packed_size) break;
        // Cut to the room left, so a long last run cannot write past the output. A run of 0 writes
        // nothing but still moves on three bytes, so the loop ends.
        const size_t run = std::min<size_t>(packed[at + 1], count - produced);
        std::memset(out + produced, packed[at + 2], run);
        produced += run;
        at += 3;
    }
    std::memset(out + produced, 0, count - produced);
}

bool decode_picture(const uint8_t* data, size_t size, PictureImage& image, std::string* reason) {
    // Has to come first: the reads of the magic and header rely on it, and so does the later
    // subtraction from size, which would wrap round for a shorter file.
    if (size < header_size + palette_size) {
        return refuse(reason, "too short (" + std::to_string(size) + " bytes; the header and palette need " +
                                  std::to_string(header_size + palette_size) + ")");
    }
    if (std::memcmp(data, "gxfp", 4) != 0) return refuse(reason, "not a picture file (no \"gxfp\" at its start)");
    image.header.width = static_cast<int16_t>(read_u16(data + 4));
    image.header.height = static_cast<int16_t>(read_u16(data + 6));
    image.header.packed_size = read_u32(data + 8);
    const std::string claimed = std::to_string(image.header.width) + " x " + std::to_string(image.header.height);
    if (image.header.width <= 0 || image.header.height <= 0) return refuse(reason, "bad size " + claimed);
    const size_t count = static_cast<size_t>(image.header.width) * static_cast<size_t>(image.header.height);
    if (count > largest_picture_pixels) {
        return refuse(reason, "bad size " + claimed + ": larger than any surface the game uses (at most " +
                                  std::to_string(largest_picture_pixels) + " pixels)");
    }
    // The packed data is the file's tail; it may not reach into the header or palette.
    if (image.header.packed_size > size - header_size - palette_size) {
        return refuse(reason, "too short for the " + std::to_string(image.header.packed_size) +
                                  " bytes of packed data its header claims");
    }
    std::memcpy(image.palette, data + header_size, palette_size);
    image.pixels.resize(count);
    // Counted back from the end of the file, so bytes between the palette and the packed data are
    // skipped: in a file of 1000 bytes with 200 packed, decoding starts at 800, not at 784.
    unpack_pixels(data + size - image.header.packed_size, image.header.packed_size, image.pixels.data(), count);
    return true;
}

std::unique_ptr<Surface> load_picture(Game& game, const char* path, uint8_t band_offset) {
    std::optional<PictureImage> image = read_picture(path);
    if (!image) return nullptr;
    std::unique_ptr<Surface> surface = create_surface(game, image->header.width, image->header.height);
    if (!surface) {
        report_failure(path, "no surface of " + std::to_string(image->header.width) + " x " +
                                 std::to_string(image->header.height));
        return nullptr;
    }
    // The new surface gets no colour key here; a caller that wants 0 left out when copying it
    // calls set_sprite_key.
    write_pixels(*image, *surface, band_offset);
    return surface;
}

bool draw_picture_into(Game& game, const char* path, Surface& surface, uint8_t band_offset) {
    (void)game;
    std::optional<PictureImage> image = read_picture(path);
    if (!image) return false;
    // Nothing is scaled or cleared: a larger picture is cut off at the right and bottom, and a
    // larger surface keeps its old pixels beyond the picture.
    write_pixels(*image, surface, band_offset);
    return true;
}

bool load_picture_palette(Game& game, const char* path, int first, int count) {
    if (first < 0 || count < 0 || first + count > 256) return false;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!read_game_file(host_path(path), bytes, reason)) return report_failure(path, reason);
    if (bytes.size() < header_size + palette_size) {
        return report_failure(path, "too short for its palette (" + std::to_string(bytes.size()) + " bytes)");
    }
    const uint8_t* palette = bytes.data() + header_size;
    for (int i = 0; i < count; ++i) {
        // The file's entries are taken from its entry 0, not from first. With first 64 and count
        // 32, file entries 0 to 31 land in master entries 64 to 95, which matches pixels drawn
        // with a band offset of 64: value 5 becomes 69 and finds its own colour there.
        game.master_palette[first + i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], 0};
    }
    return true;
}
