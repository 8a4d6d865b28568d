// Effect files of any shape: the reader and the conversion for the output
// must refuse or accept them without reading or writing out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "mix/effect_buffer.h"
#include "mix/effect_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<EffectFile> file = parse_effect_file(std::span<const uint8_t>(data, size));
    if (!file) return 0;
    for (int rate : {22050, 48000}) {
        const std::optional<EffectBuffer> buffer = create_effect_buffer(*file, rate);
        if (buffer && static_cast<int64_t>(buffer->samples.size() / 2) > buffer->frames) __builtin_trap();
    }
    return 0;
}
