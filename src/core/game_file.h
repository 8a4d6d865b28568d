// Reading one of the game's files whole. A file that cannot be read gives a
// short reason instead of bytes; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The largest file the game reads (a stage of 1023 x 1023 tiles is 1 MB).
constexpr size_t largest_game_file = 64u << 20;

// The reason given for a file that does not exist.
constexpr const char* missing_file = "missing";

// Reads the file at the host path; false with a reason ("missing", "is a
// directory", "cannot be opened: Permission denied", ...) when it cannot.
bool read_game_file(const std::string& host, std::vector<uint8_t>& bytes, std::string& reason);

// The one line on standard error for a file the game could not use.
void report_file_failure(const std::string& host, const std::string& reason);
