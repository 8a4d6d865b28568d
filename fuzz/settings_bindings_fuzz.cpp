// wendrix2-setup's reader of the settings file: any bytes, any length.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/settings_layout.h"
#include "setup/bindings_file.h"

// Passes the input through a real file to load_bindings, and traps unless short_file is reported
// exactly for inputs below settings_file_size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side off each other's file.
    static const std::string path = "/tmp/wendrix2-setup-fuzz-" + std::to_string(getpid()) + ".gxf";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const BindingsLoad load = load_bindings(path);
    if ((load.status == BindingsRead::short_file) != (size < settings_file_size)) __builtin_trap();
    bindings_problem(path, load);
    return 0;
}
