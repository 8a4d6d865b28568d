/*
 * Turns the game's backslash paths into host paths and puts numbers into file names.
 */
#include "core/paths.h"

#include <algorithm>

std::string host_path(const char* game_path) {
    std::string path = game_path;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string numbered_path(const char* pattern, int number) {
    std::string path = pattern;
    const size_t at = path.find("%i");
    // Only the first "%i" is replaced.
    if (at != std::string::npos) path.replace(at, 2, std::to_string(number));
    return path;
}
