// The game's reading and writing of the 70-byte settings file "dat\wdcnf.gxf"
// (its layout: formats/settings_layout.h).
#pragma once

#include <string>

struct Game;

// The file the game reads: its own, or Game.settings_file.
std::string game_settings_path(const Game& game);
// Sets the defaults, then reads the file.
bool read_settings(Game& game);
// Writes the frame delay and the volume into the first five bytes; a failure
// is one line on standard error and leaves the file as it was.
bool write_settings(Game& game);
