// Any text offered to the composer and the synthesiser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compose.h"
#include "synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Bytes midi;
    std::string error;
    compose(text, midi, error);
    PcmSound sound;
    synthesise(text, sound, error);
    return 0;
}
