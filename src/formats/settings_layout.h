// The original's settings file, dat/wdcnf.gxf: 70 bytes, numbers
// little-endian, no header, its length its only structure. Where each field
// lies and what stands where the file has nothing; the game, Sonvale,
// wendrix2-setup, the asset tool and the page all read and write the file
// through these.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// From the game's directory.
inline constexpr const char* settings_file_path = "dat/wdcnf.gxf";

inline constexpr size_t settings_frame_delay_at = 0;   // u8: milliseconds each frame waits
inline constexpr size_t settings_volume_at = 1;        // i32: hundredths of a decibel, 0 the loudest
inline constexpr size_t settings_sound_switch_at = 5;  // u8: sound on exactly when it is 1
inline constexpr size_t settings_key_binding_at = 6;   // 8 x u32: a keyboard scan code for each action
inline constexpr size_t settings_joy_binding_at = 38;  // 8 x u32: a joystick code for each action
inline constexpr size_t settings_binding_count = 8;
inline constexpr size_t settings_file_size = 70;
inline constexpr uint8_t sound_switch_on = 1;
// One much larger is not the game's file and is neither read nor rewritten.
inline constexpr size_t largest_settings_file = 4096;

static_assert(settings_volume_at == settings_frame_delay_at + 1);
static_assert(settings_sound_switch_at == settings_volume_at + 4);
static_assert(settings_key_binding_at == settings_sound_switch_at + 1);
static_assert(settings_joy_binding_at == settings_key_binding_at + 4 * settings_binding_count);
static_assert(settings_file_size == settings_joy_binding_at + 4 * settings_binding_count);

// What the game uses where the file has nothing.
inline constexpr uint8_t default_frame_delay = 10;
inline constexpr int32_t default_volume = -2500;
inline constexpr bool default_sound_switch = true;
inline constexpr uint32_t default_key_binding[settings_binding_count] = {79, 80, 81, 77, 200, 208, 203, 205};
inline constexpr uint32_t default_joy_binding[settings_binding_count] = {0, 1, 2, 3, 41, 42, 43, 44};

constexpr uint32_t settings_u32(const uint8_t* bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

constexpr void put_settings_u32(uint8_t* bytes, size_t at, uint32_t value) {
    for (size_t k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

using SettingsBytes = std::array<uint8_t, settings_file_size>;

// The whole file with every field at its default.
constexpr SettingsBytes default_settings_bytes() {
    SettingsBytes bytes{};
    bytes[settings_frame_delay_at] = default_frame_delay;
    put_settings_u32(bytes.data(), settings_volume_at, static_cast<uint32_t>(default_volume));
    bytes[settings_sound_switch_at] = default_sound_switch ? sound_switch_on : 0;
    for (size_t i = 0; i < settings_binding_count; ++i) {
        put_settings_u32(bytes.data(), settings_key_binding_at + 4 * i, default_key_binding[i]);
        put_settings_u32(bytes.data(), settings_joy_binding_at + 4 * i, default_joy_binding[i]);
    }
    return bytes;
}

// The file as the game takes it: its bytes over the defaults', so that a
// short file replaces only the bytes it reaches.
constexpr SettingsBytes settings_over_defaults(const uint8_t* file, size_t size) {
    SettingsBytes bytes = default_settings_bytes();
    for (size_t i = 0; i < size && i < bytes.size(); ++i) bytes[i] = file[i];
    return bytes;
}
