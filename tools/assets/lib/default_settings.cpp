#include "default_settings.h"

#include "formats/settings_layout.h"

Bytes default_settings_file() {
    constexpr SettingsBytes file = default_settings_bytes();
    return Bytes(file.begin(), file.end());
}
