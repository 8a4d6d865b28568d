// wendrix2-setup's command line (--bind with every key name it takes, --set,
// --preset, --show ...) run for real in a private game directory: it ends
// with 0, 1 or 2, a refused command line changes no file, and the settings
// file keeps its length and every byte but the bindings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/files.h"
#include "setup/command_line.h"
#include "support/arguments.h"
#include "support/private_dir.h"

namespace {

std::vector<uint8_t> contents(const std::string& path) {
    std::vector<uint8_t> bytes;
    read_file_limited(path, 1 << 16, bytes);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InDirectory in_private(private_dir());
    std::vector<uint8_t> settings(70);
    for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(i * 37);
    if (!replace_file("dat/wdcnf.gxf", settings).ok()) {
        std::filesystem::create_directory("dat");
        if (!replace_file("dat/wdcnf.gxf", settings).ok()) std::abort();
    }
    const std::string_view options = "scale = nearest\n";
    if (!replace_file("wendrix2.cfg", options).ok()) std::abort();

    const std::vector<std::string> arguments = arguments_from(data, size);
    std::ostringstream out;
    std::ostringstream err;
    const int code = run_command_line(arguments, out, err);
    if (code < 0 || code > 2) std::abort();
    const std::vector<uint8_t> after = contents("dat/wdcnf.gxf");
    if (after.size() != settings.size()) std::abort();
    for (size_t i = 0; i < 6; ++i) {
        if (after[i] != settings[i]) std::abort();
    }
    if (code == 2 && (after != settings || contents("wendrix2.cfg") != std::vector<uint8_t>(options.begin(), options.end()))) {
        std::abort();
    }
    return 0;
}
