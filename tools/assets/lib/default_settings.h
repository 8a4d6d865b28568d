// The settings file the game reads at start-up, filled with its defaults.
#pragma once

#include "file_bytes.h"

// 70 bytes: frame delay 10, volume 0 (0 dB, full level), sound on, the default key and joystick bindings.
Bytes default_settings_file();
