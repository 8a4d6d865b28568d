// Sound-effect files (RIFF form "GXFS" with the chunks "f.f." and "d.d.") and
// standard wave files (RIFF form "WAVE" with "fmt " and "data"): the same
// PCM sound in two wrappings.
#pragma once

#include <cstdint>
#include <string>

#include "file_bytes.h"

struct PcmSound {
    uint16_t format_tag = 1;
    uint16_t channels = 1;
    uint32_t samples_per_second = 22050;
    uint32_t bytes_per_second = 44100;
    uint16_t block_align = 2;
    uint16_t bits_per_sample = 16;
    Bytes samples;
};

// Each reader fails with a reason for a file that is not of its kind, whose
// chunks run past its end, that lacks the format or data chunk, or whose
// format is not plain 8 or 16-bit PCM with one or two channels.
bool read_wave(const Bytes& file, PcmSound& sound, std::string& error);
bool read_effect(const Bytes& file, PcmSound& sound, std::string& error);

Bytes write_wave(const PcmSound& sound);
Bytes write_effect(const PcmSound& sound);
