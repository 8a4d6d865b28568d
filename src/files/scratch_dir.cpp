#include "files/scratch_dir.h"

#include <random>
#include <string>

std::filesystem::path make_scratch_dir(const char* prefix) {
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path base = fs::temp_directory_path(failure);
    if (failure) return {};
    std::random_device entropy;
    std::mt19937_64 names((static_cast<uint64_t>(entropy()) << 32) | entropy());
    constexpr int attempts = 100;
    for (int i = 0; i < attempts; ++i) {
        const fs::path dir = base / (std::string(prefix) + "-" + std::to_string(names()));
        // Creating the directory is the test of its name: it fails where
        // anything of that name already is.
        if (fs::create_directory(dir, failure)) {
            fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, failure);
            return dir;
        }
        if (failure && failure != std::errc::file_exists) return {};
    }
    return {};
}
