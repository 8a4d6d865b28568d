// The game's reading and writing of the 70-byte settings file "dat\wdcnf.gxf"
// (its layout: formats/settings_layout.h).
#pragma once

struct Game;

// Sets the defaults and the constant size tables, then reads the file.
bool read_settings(Game& game);
// Writes the frame delay and the volume into the first five bytes.
bool write_settings(Game& game);
