#include "mix/effect_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t chunk_header_size = 8;
constexpr size_t form_data_start = 12;  // "RIFF", size, form type
constexpr size_t format_base_size = 16;

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct Chunk {
    uint64_t data_offset = 0;
    uint32_t size = 0;
};

// Walks the chunks of the form from its first one, skipping others and their
// pad bytes, until `name` is found or the form or the file ends. Sizes are
// added in 64 bits, so no chunk size can wrap the walk back.
std::optional<Chunk> find_chunk(std::span<const uint8_t> bytes, uint64_t form_end, const char* name) {
    uint64_t at = form_data_start;
    while (at + chunk_header_size <= form_end && at + chunk_header_size <= bytes.size()) {
        const uint8_t* header = bytes.data() + at;
        const uint32_t size = get32(header + 4);
        if (std::memcmp(header, name, 4) == 0) return Chunk{at + chunk_header_size, size};
        at += chunk_header_size + size + (size & 1);
    }
    return std::nullopt;
}

// Reads exactly `count` bytes at `offset`, or nothing.
const uint8_t* read_exactly(std::span<const uint8_t> bytes, uint64_t offset, uint64_t count) {
    if (offset > bytes.size() || bytes.size() - offset < count) return nullptr;
    return bytes.data() + offset;
}

}  // namespace

std::optional<EffectFile> parse_effect_file(std::span<const uint8_t> bytes) {
    if (bytes.size() < form_data_start) return std::nullopt;
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "GXFS", 4) != 0) {
        return std::nullopt;
    }
    const uint64_t form_end = chunk_header_size + uint64_t{get32(bytes.data() + 4)};

    const std::optional<Chunk> format_chunk = find_chunk(bytes, form_end, "f.f.");
    if (!format_chunk || format_chunk->size < format_base_size) return std::nullopt;
    const uint8_t* base = read_exactly(bytes, format_chunk->data_offset, format_base_size);
    if (base == nullptr) return std::nullopt;

    EffectFile file;
    EffectFormat& format = file.format;
    format.format_tag = get16(base);
    format.channels = get16(base + 2);
    format.samples_per_second = get32(base + 4);
    format.average_bytes_per_second = get32(base + 8);
    format.block_alignment = get16(base + 12);
    format.bits_per_sample = get16(base + 14);
    if (format.format_tag != format_tag_pcm) {
        // The extra size and the extra bytes follow the base record in the
        // file, as a plain read takes them.
        const uint64_t extra_size_offset = format_chunk->data_offset + format_base_size;
        const uint8_t* extra_size = read_exactly(bytes, extra_size_offset, 2);
        if (extra_size == nullptr) return std::nullopt;
        const uint16_t count = get16(extra_size);
        const uint8_t* extra = read_exactly(bytes, extra_size_offset + 2, count);
        if (extra == nullptr) return std::nullopt;
        format.extra.assign(extra, extra + count);
    }

    const std::optional<Chunk> data_chunk = find_chunk(bytes, form_end, "d.d.");
    if (!data_chunk) return std::nullopt;
    file.data_size = data_chunk->size;
    const uint64_t available = bytes.size() - data_chunk->data_offset;
    file.data = bytes.subspan(static_cast<size_t>(data_chunk->data_offset),
                              static_cast<size_t>(std::min<uint64_t>(available, data_chunk->size)));
    return file;
}
