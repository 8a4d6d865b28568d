#include "sonvale/sound_switch_file.h"

#include <cstdint>

#include "files/files.h"
#include "formats/settings_layout.h"

SoundSwitchSave save_sound_switch(const char* path, bool checked, std::string& reason) {
    // In place, into an existing regular file only: never created, never
    // waited on when something else stands in its place.
    const uint8_t value = checked ? sound_switch_on : 0;
    const FileResult result = write_file_at(path, settings_sound_switch_at, std::span(&value, 1));
    if (result.ok()) return SoundSwitchSave::saved;
    reason = result.reason;
    return result.fault == FileFault::cannot_write ? SoundSwitchSave::write_failed : SoundSwitchSave::cannot_open;
}
