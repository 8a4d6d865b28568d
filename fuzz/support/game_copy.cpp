/*
 * Copies the game directory into the process's private directory on first use and lists the copied
 * files. Both results sit in function-local statics, so the list keeps the names found at its
 * first call even if files come or go later.
 */
#include "support/game_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/private_dir.h"

namespace fs = std::filesystem;

const std::string& game_copy_dir() {
    static const std::string copy = [] {
        const char* source = std::getenv("WENDRIX2_FUZZ_GAME_DIR");
        if (source == nullptr) {
            std::fprintf(stderr, "set WENDRIX2_FUZZ_GAME_DIR to a game directory (build/game)\n");
            std::exit(1);
        }
        const std::string dir = private_dir() + "/game";
        fs::copy(source, dir, fs::copy_options::recursive);
        return dir;
    }();
    return copy;
}

const std::vector<std::string>& game_copy_files() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        const fs::path copy = game_copy_dir();
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy)) {
            if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(copy).string());
        }
        // Directory iteration has no fixed order; sorting keeps positions in the list the same
        // from run to run.
        std::sort(names.begin(), names.end());
        return names;
    }();
    return files;
}
