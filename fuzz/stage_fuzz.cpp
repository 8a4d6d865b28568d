// Stage files of any shape: the parser must refuse or accept them without
// reading out of bounds, and every accepted file must survive the trip
// through the stage text unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stage_text.h"
#include "world/stage_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StageFile stage;
    std::string reason;
    if (!parse_stage_file(data, size, stage, &reason)) {
        if (reason.empty()) __builtin_trap();
        return 0;
    }
    const StageHeader& header = stage.header;
    if (stage.objects.size() != header.object_count) __builtin_trap();
    if (stage.tiles.size() != static_cast<size_t>(header.width_tiles) * static_cast<size_t>(header.height_tiles)) {
        __builtin_trap();
    }
    const std::vector<uint8_t> bytes(data, data + size);
    std::string text, error;
    if (!stage_bytes_to_text(bytes, "fuzz.std", text, error)) __builtin_trap();
    std::vector<uint8_t> again;
    if (!stage_text_to_bytes(text, "fuzz.txt", again, error) || again != bytes) __builtin_trap();
    return 0;
}
