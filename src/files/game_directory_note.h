// Where the programs find and keep their files, as their --help says it.
// Every program reads and writes relative to the current directory, the
// game directory. The installed game's launcher, which makes the player's
// game directory and enters it before starting a program, names both
// directories in the environment when it passes --help on.
#pragma once

#include <string>

inline constexpr const char* game_directory_variable = "WENDRIX2_GAME_DIRECTORY";
inline constexpr const char* shared_data_variable = "WENDRIX2_SHARED_DATA";

// A few lines, each ending in a newline: the directories the launcher named,
// or else that the program is to be run in the game's directory.
std::string game_directory_note();
