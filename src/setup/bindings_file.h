// The bindings in the game's settings file: bytes 6 to 69 of dat/wdcnf.gxf,
// eight keyboard scan codes then eight joystick codes, u32 little-endian.
// The setup tool writes these bytes and no other, never creates the file and
// replaces it in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* settings_path = "dat/wdcnf.gxf";
inline constexpr size_t settings_length = 70;
inline constexpr size_t bindings_offset = 6;

struct Bindings {
    uint32_t key[8];
    uint32_t joy[8];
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

// The 64 bytes that stand for the bindings at bindings_offset.
std::vector<uint8_t> binding_bytes(const Bindings& bindings);

// One line saying what is wrong with the file and what the game does with
// it; "" when the file is whole.
std::string bindings_problem(const std::string& path, const BindingsLoad& load);

// Writes the bindings into bytes 6 to 69 of the existing file at `path`; the
// file's other bytes are taken as they are at the moment of saving. Returns
// "" on success, else one line saying why nothing was changed.
std::string save_bindings(const std::string& path, const Bindings& bindings);
