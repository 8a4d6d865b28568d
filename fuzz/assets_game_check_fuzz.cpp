// `wendrix2-assets check` on a game directory with one file damaged: the
// first byte picks the file, the rest takes its place. Every damage must be
// reported as violations, never crash or hang the check.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_check.h"
#include "support/game_copy.h"
#include "support/private_dir.h"

namespace {

std::vector<char> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const std::string& path, const char* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string>& files = game_copy_files();
    if (size == 0 || files.empty()) return 0;
    InDirectory in_copy(game_copy_dir());
    const std::string& file = files[data[0] % files.size()];
    const std::vector<char> good = read_all(file);
    write_all(file, reinterpret_cast<const char*>(data + 1), size - 1);
    check_game_directory(".");
    write_all(file, good.data(), good.size());
    return 0;
}
