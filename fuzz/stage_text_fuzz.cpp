// Stage text of any shape: the reader must refuse it with a reason or give a
// stage file that the game accepts and that converts back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "stage_text.h"
#include "world/stage_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!stage_text_to_bytes(text, "fuzz.txt", bytes, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
        return 0;
    }
    StageFile stage;
    if (!parse_stage_file(bytes.data(), bytes.size(), stage)) __builtin_trap();
    std::string written;
    std::vector<uint8_t> again;
    if (!stage_bytes_to_text(bytes, "fuzz.std", written, error)) __builtin_trap();
    if (!stage_text_to_bytes(written, "fuzz.txt", again, error) || again != bytes) __builtin_trap();
    return 0;
}
