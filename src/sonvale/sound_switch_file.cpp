#include "sonvale/sound_switch_file.h"

#include <cstdint>
#include <vector>

#include "files/files.h"
#include "formats/settings_layout.h"

SoundSwitchSave save_sound_switch(const char* path, bool checked, std::string& reason) {
    // In place, into an existing regular file only: never created, never
    // waited on when something else stands in its place.
    SettingsBytes bytes = default_settings_bytes();
    bytes[settings_sound_switch_at] = checked ? sound_switch_on : 0;
    // A file that ends before the switch is lengthened up to it with what the
    // game takes where the file ends, not with zeros: the bytes it holds and
    // the other fields' meaning stay as they were.
    size_t from = settings_sound_switch_at;
    std::vector<uint8_t> held;
    if (read_file_limited(path, settings_sound_switch_at, held).ok()) from = held.size();
    const std::span<const uint8_t> written(bytes.data() + from, settings_sound_switch_at + 1 - from);
    const FileResult result = write_file_at(path, from, written);
    if (result.ok()) return SoundSwitchSave::saved;
    reason = result.reason;
    return result.fault == FileFault::cannot_write ? SoundSwitchSave::write_failed : SoundSwitchSave::cannot_open;
}
