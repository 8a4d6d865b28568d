// The 70-byte settings file "dat\wdcnf.gxf".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Game;

constexpr const char* settings_file = "dat\\wdcnf.gxf";
constexpr size_t settings_size = 70;

// What the game uses where the file has nothing.
constexpr uint8_t default_frame_delay = 10;
constexpr int32_t default_volume = -2500;  // hundredths of a decibel
constexpr uint32_t default_key_binding[8] = {79, 80, 81, 77, 200, 208, 203, 205};
constexpr uint32_t default_joy_binding[8] = {0, 1, 2, 3, 41, 42, 43, 44};

// The file holds 70 bytes; one much larger is not the game's and is neither
// read nor rewritten.
constexpr size_t largest_settings_file = 4096;

// The file the game reads: its own, or Game.settings_file.
std::string game_settings_path(const Game& game);
// Sets the defaults and the constant size tables, then reads the file.
bool read_settings(Game& game);
// Writes the frame delay and the volume into the first five bytes; a failure
// is one line on standard error and leaves the file as it was.
bool write_settings(Game& game);
