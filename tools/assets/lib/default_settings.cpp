#include "default_settings.h"

#include "shell/settings.h"

Bytes default_settings_file() {
    constexpr uint8_t sound_on = 1;
    Bytes file;
    file.push_back(default_frame_delay);
    put_u32(file, static_cast<uint32_t>(default_volume));
    file.push_back(sound_on);
    for (uint32_t key : default_key_binding) put_u32(file, key);
    for (uint32_t joy : default_joy_binding) put_u32(file, joy);
    return file;
}
