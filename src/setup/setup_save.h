// Saving what the setup tool was given: the keys into the settings file, then
// the display options into the options file. They are two files, so a failed
// second save leaves the first one saved, and its message says so.
#pragma once

#include <optional>
#include <string>

#include "formats/settings_layout.h"
#include "platform/port/port_options.h"
#include "setup/bindings_file.h"

// The two files the setup tool saves: the game directory's own, or where
// the game keeps them instead (per user, on Windows, when its folder cannot
// be written).
struct SetupFiles {
    std::string settings = settings_file_path;
    std::string options = options_file_name;
};

struct SetupSave {
    bool keys_saved = false;
    bool options_saved = false;
    std::string problem;  // "" when everything given was saved
};

// Saves the keys and the options that are given; what is not given is left
// as it is, and nothing is tried after a failure.
SetupSave save_setup(const std::optional<Bindings>& keys, const std::optional<PortOptions>& options,
                     const SetupFiles& files = {});
