// For fuzz targets that need a whole game: a private copy of the game
// directory named by WENDRIX2_FUZZ_GAME_DIR, made once, which becomes the
// current directory; it is removed when the process ends.
#pragma once

#include <string>
#include <vector>

// The copied files, relative to the copy, in a fixed order. Ends the process
// with a message when the variable is not set.
const std::vector<std::string>& enter_game_copy();
