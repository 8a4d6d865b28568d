#include "default_settings.h"

#include "formats/settings_layout.h"

Bytes default_settings_file() {
    // A fresh install plays at full level (0 dB); the shipped effects and music are mastered for it.
    constexpr int32_t fresh_install_volume = 0;
    SettingsBytes file = default_settings_bytes();
    put_settings_u32(file.data(), settings_volume_at, static_cast<uint32_t>(fresh_install_volume));
    return Bytes(file.begin(), file.end());
}
