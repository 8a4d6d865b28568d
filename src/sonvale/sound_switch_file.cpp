#include "sonvale/sound_switch_file.h"

#include <cstdint>

#include "files/files.h"

const char* const settings_file_path = "dat/wdcnf.gxf";

namespace {
constexpr uint64_t sound_switch_offset = 5;
}

SoundSwitchSave save_sound_switch(const char* path, bool checked) {
    // In place, into an existing regular file only: never created, never
    // waited on when something else stands in its place.
    const uint8_t value = checked ? 1 : 0;
    const FileResult result = write_file_at(path, sound_switch_offset, std::span(&value, 1));
    if (result.ok()) return SoundSwitchSave::saved;
    return result.fault == FileFault::cannot_write ? SoundSwitchSave::write_failed : SoundSwitchSave::cannot_open;
}
