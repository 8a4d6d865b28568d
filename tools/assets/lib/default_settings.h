// The settings file the game reads at start-up, filled with its defaults.
#pragma once

#include "file_bytes.h"

// The whole file with every field at the game's default.
Bytes default_settings_file();
