// Any bytes offered as a wave file or an effect file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "effect_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes file(data, data + size);
    PcmSound sound;
    std::string error;
    if (read_wave(file, sound, error)) write_effect(sound);
    read_effect(file, sound, error);
    return 0;
}
