// Game paths are written as the game's files name them ("gxp\plr.gxp"),
// relative to the current directory.
#pragma once

#include <string>

// The same path with the host's directory separator.
std::string host_path(const char* game_path);
// A numbered name: "%i" replaced by the signed decimal number.
std::string numbered_path(const char* pattern, int number);
