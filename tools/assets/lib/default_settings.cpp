#include "default_settings.h"

Bytes default_settings_file() {
    constexpr uint8_t frame_delay = 10;
    constexpr uint8_t sound_on = 1;
    constexpr uint32_t key_binding[8] = {79, 80, 81, 77, 200, 208, 203, 205};
    constexpr uint32_t joy_binding[8] = {0, 1, 2, 3, 41, 42, 43, 44};
    Bytes file;
    file.push_back(frame_delay);
    put_u32(file, 0);
    file.push_back(sound_on);
    for (uint32_t key : key_binding) put_u32(file, key);
    for (uint32_t joy : joy_binding) put_u32(file, joy);
    return file;
}
