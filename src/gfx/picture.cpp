#include "gfx/picture.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "gfx/display.h"
#include "shell/game.h"
#include "shell/paths.h"

namespace {

constexpr size_t header_size = 16;
constexpr size_t palette_size = 768;
constexpr uint8_t run_marker = 255;

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t read_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::optional<std::vector<uint8_t>> read_whole_file(const char* game_path) {
    const std::string path = host_path(game_path);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<uint8_t> bytes;
    try {
        uint8_t chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return std::nullopt;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

// Writes the picture's pixels, shifted into their band, into the top-left of
// the surface, as far as both reach.
void write_pixels(const PictureImage& image, Surface& surface, uint8_t band_offset) {
    const int32_t width = std::min<int32_t>(image.header.width, surface.width);
    const int32_t height = std::min<int32_t>(image.header.height, surface.height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = image.pixels.data() + static_cast<size_t>(y) * image.header.width;
        uint8_t* to = surface.row(y);
        for (int32_t x = 0; x < width; ++x) {
            to[x] = from[x] == 0 ? 0 : static_cast<uint8_t>(from[x] + band_offset);
        }
    }
}

std::optional<PictureImage> read_picture(const char* path) {
    std::optional<std::vector<uint8_t>> bytes = read_whole_file(path);
    if (!bytes) return std::nullopt;
    PictureImage image;
    if (!decode_picture(bytes->data(), bytes->size(), image)) return std::nullopt;
    return image;
}

}  // namespace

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
        const size_t run = std::min<size_t>(packed[at + 1], count - produced);
        std::memset(out + produced, packed[at + 2], run);
        produced += run;
        at += 3;
    }
    std::memset(out + produced, 0, count - produced);
}

bool decode_picture(const uint8_t* data, size_t size, PictureImage& image) {
    if (size < header_size + palette_size) return false;
    if (std::memcmp(data, "gxfp", 4) != 0) return false;
    image.header.width = static_cast<int16_t>(read_u16(data + 4));
    image.header.height = static_cast<int16_t>(read_u16(data + 6));
    image.header.packed_size = read_u32(data + 8);
    if (image.header.width <= 0 || image.header.height <= 0) return false;
    // The packed data is the file's tail; it may not reach into the header or palette.
    if (image.header.packed_size > size - header_size - palette_size) return false;
    std::memcpy(image.palette, data + header_size, palette_size);
    const size_t count = static_cast<size_t>(image.header.width) * static_cast<size_t>(image.header.height);
    try {
        image.pixels.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    unpack_pixels(data + size - image.header.packed_size, image.header.packed_size, image.pixels.data(), count);
    return true;
}

std::unique_ptr<Surface> load_picture(Game& game, const char* path, uint8_t band_offset) {
    std::optional<PictureImage> image = read_picture(path);
    if (!image) return nullptr;
    std::unique_ptr<Surface> surface = create_surface(game, image->header.width, image->header.height);
    if (!surface) return nullptr;
    write_pixels(*image, *surface, band_offset);
    return surface;
}

bool draw_picture_into(Game& game, const char* path, Surface& surface, uint8_t band_offset) {
    (void)game;
    std::optional<PictureImage> image = read_picture(path);
    if (!image) return false;
    write_pixels(*image, surface, band_offset);
    return true;
}

bool load_picture_palette(Game& game, const char* path, int first, int count) {
    if (first < 0 || count < 0 || first + count > 256) return false;
    const std::string host = host_path(path);
    FILE* file = std::fopen(host.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t palette[palette_size];
    const bool read = std::fseek(file, static_cast<long>(header_size), SEEK_SET) == 0 &&
                      std::fread(palette, 1, palette_size, file) == palette_size;
    std::fclose(file);
    if (!read) return false;
    for (int i = 0; i < count; ++i) {
        game.master_palette[first + i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], 0};
    }
    return true;
}
