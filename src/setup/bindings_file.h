// The bindings in the game's settings file: from its key bindings to its end,
// eight keyboard scan codes then eight joystick codes (formats/settings_layout.h).
// The setup tool writes these bytes and no other, never creates the file and
// replaces it in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/files.h"
#include "formats/settings_layout.h"

struct Bindings {
    uint32_t key[settings_binding_count];
    uint32_t joy[settings_binding_count];
    bool operator==(const Bindings&) const = default;
};

// The bindings the game uses when the file has none.
Bindings default_bindings();

enum class BindingsRead { ok, missing, short_file, unreadable };

struct BindingsLoad {
    BindingsRead status = BindingsRead::missing;
    size_t length = 0;  // the file's length in bytes
    // As the game reads them: the file's bytes as far as they reach, the
    // defaults for the rest.
    Bindings bindings = default_bindings();
    std::string error;  // why, when unreadable
};

BindingsLoad load_bindings(const std::string& path);

// The bytes that stand for the bindings, from settings_key_binding_at to the file's end.
std::vector<uint8_t> binding_bytes(const Bindings& bindings);

// One line saying what is wrong with the file and what the game does with
// it; "" when the file is whole.
std::string bindings_problem(const std::string& path, const BindingsLoad& load);

// Writes the bindings into their bytes of the existing file at `path`; the
// file's other bytes are taken as they are at the moment of saving. A
// failure's reason says why nothing was changed.
FileResult save_bindings(const std::string& path, const Bindings& bindings);
