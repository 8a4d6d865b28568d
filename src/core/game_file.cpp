/*
 * Reads a game file whole, up to largest_game_file bytes, and reports unusable ones on standard
 * error.
 */
#include "core/game_file.h"

#include <cstdio>

#include "files/files.h"

bool read_game_file(const std::string& host, std::vector<uint8_t>& bytes, std::string& reason) {
    const FileResult result = read_file_limited(host, largest_game_file, bytes);
    if (result.ok()) return true;
    // A missing file gets one fixed word; other faults keep the reader's own text.
    reason = result.fault == FileFault::missing ? missing_file : result.reason;
    return false;
}

void report_file_failure(const std::string& host, const std::string& reason) {
    std::fprintf(stderr, "wendrix2: %s: %s\n", host.c_str(), reason.c_str());
}
