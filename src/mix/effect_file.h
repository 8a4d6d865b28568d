// The effect file: a RIFF form "GXFS" holding a format chunk "f.f." and a
// data chunk "d.d.", read without touching any device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The format record as the file gives it (the fields of WAVEFORMATEX).
struct EffectFormat {
    uint16_t format_tag = 0;  // 1 = PCM
    uint16_t channels = 0;
    uint32_t samples_per_second = 0;
    uint32_t average_bytes_per_second = 0;
    uint16_t block_alignment = 0;
    uint16_t bits_per_sample = 0;
    std::vector<uint8_t> extra;  // only for tags other than 1
};

constexpr uint16_t format_tag_pcm = 1;

struct EffectFile {
    EffectFormat format;
    uint32_t data_size = 0;       // the size the data chunk claims: the buffer's size
    std::span<const uint8_t> data;  // the bytes of it the file delivers, at most data_size
};

// Empty when the container, the form type or a required chunk is wrong,
// missing or cut short. A data chunk that runs past the end of the file is
// not an error: `data` then holds what is there.
std::optional<EffectFile> parse_effect_file(std::span<const uint8_t> bytes);
