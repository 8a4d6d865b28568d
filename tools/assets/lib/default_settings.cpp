#include "default_settings.h"

#include "shell/settings.h"

Bytes default_settings_file() {
    constexpr uint8_t sound_on = 1;
    // A fresh install plays at full level (0 dB); the shipped effects and music are mastered for it.
    constexpr int32_t fresh_install_volume = 0;
    Bytes file;
    file.push_back(default_frame_delay);
    put_u32(file, static_cast<uint32_t>(fresh_install_volume));
    file.push_back(sound_on);
    for (uint32_t key : default_key_binding) put_u32(file, key);
    for (uint32_t joy : default_joy_binding) put_u32(file, joy);
    return file;
}
