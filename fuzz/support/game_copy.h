// For fuzz targets that need a whole game: a copy of the game directory named
// by WENDRIX2_FUZZ_GAME_DIR, made once inside the private directory.
#pragma once

#include <string>
#include <vector>

// The copy's directory. Ends the process with a message when the variable is
// not set.
const std::string& game_copy_dir();
// The copied files, relative to the copy, in a fixed order.
const std::vector<std::string>& game_copy_files();
