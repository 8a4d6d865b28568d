// The settings file the game reads at start-up, filled with its defaults.
#pragma once

#include "file_bytes.h"

// The file a fresh install gets: every field at the game's default, save the
// volume, 0 (0 dB, full level).
Bytes default_settings_file();
