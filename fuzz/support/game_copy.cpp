#include "support/game_copy.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

const std::vector<std::string>& enter_game_copy() {
    static const std::vector<std::string> files = [] {
        const char* source = std::getenv("WENDRIX2_FUZZ_GAME_DIR");
        if (source == nullptr) {
            std::fprintf(stderr, "set WENDRIX2_FUZZ_GAME_DIR to a game directory (build/game)\n");
            std::exit(1);
        }
        namespace fs = std::filesystem;
        const fs::path copy = fs::temp_directory_path() / ("wendrix2-fuzz-" + std::to_string(getpid()));
        fs::remove_all(copy);
        fs::copy(source, copy, fs::copy_options::recursive);
        fs::current_path(copy);
        static const fs::path to_remove = copy;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(to_remove, ignored);
        });
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
            if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(".").string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }();
    return files;
}
