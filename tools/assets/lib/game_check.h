// Checking a whole game directory: every file the game reads is present, well
// formed and within the rules our content keeps (palette bands, sheet sizes,
// stage rules, looping music).
#pragma once

#include <string>
#include <vector>

#include "world/stage_loader.h"

// Each violation reads "file: reason", the file relative to the directory.
std::vector<std::string> check_game_directory(const std::string& directory);

// The rules one stage file must keep; `number` is the stage (0 to 6).
// Reasons only, without the file name.
std::vector<std::string> check_stage_rules(int number, const StageFile& stage);

// The picture rules: a decodable file whose packed data covers every pixel,
// pixels within the band, and at least the given size. Reasons only.
std::vector<std::string> check_picture_rules(const std::vector<uint8_t>& file, int max_value, int min_width,
                                             int min_height);
