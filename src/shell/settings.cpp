/*
 * Moves settings between the file's bytes and the Game's fields. Reading fills the fields from the
 * defaults first and then from the file laid over them, so start-up has usable values whatever the
 * file's state. Writing reads the current bytes back, changes the frame delay and volume, and
 * replaces the file, so the sound switch and bindings it holds survive.
 */
#include "shell/settings.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_file.h"
#include "core/paths.h"
#include "files/files.h"
#include "formats/settings_layout.h"

namespace {

void bytes_to_fields(const SettingsBytes& bytes, Game& game) {
    game.frame_delay = bytes[settings_frame_delay_at];
    game.sound.volume = static_cast<int32_t>(settings_u32(bytes.data(), settings_volume_at));
    game.sound_switch = bytes[settings_sound_switch_at] == sound_switch_on;
    for (size_t i = 0; i < settings_binding_count; ++i) {
        game.key_binding[i] = settings_u32(bytes.data(), settings_key_binding_at + 4 * i);
        game.joy_binding[i] = settings_u32(bytes.data(), settings_joy_binding_at + 4 * i);
    }
}

}  // namespace

std::string game_settings_path(const Game& game) {
    return game.settings_file.empty() ? host_path(settings_file_path) : game.settings_file;
}

bool read_settings(Game& game) {
    bytes_to_fields(default_settings_bytes(), game);
    const std::string path = game_settings_path(game);
    std::vector<uint8_t> file;
    const FileResult read = read_file_limited(path, largest_settings_file, file);
    if (!read.ok()) {
        // A missing file is the first start; anything else is worth a line.
        if (read.fault != FileFault::missing) report_file_failure(path, read.reason + "; the defaults are used");
        return false;
    }
    // Fills the fields a second time, from a merged copy: a file that ends early still gives each
    // field a value.
    bytes_to_fields(settings_over_defaults(file.data(), file.size()), game);
    return true;
}

bool write_settings(Game& game) {
    // Created when missing, never shortened: bytes 5 onward stay as they are.
    const std::string path = game.settings_scratch.empty() ? game_settings_path(game) : game.settings_scratch;
    std::vector<uint8_t> bytes;
    FileResult result = read_file_limited(path, largest_settings_file, bytes);
    // A file that exists but cannot be read is not replaced, since its later bytes would be lost.
    if (result.ok() || result.fault == FileFault::missing) {
        // Growing stops just before the sound switch, so a new file leaves the switch and bindings
        // to the defaults on the next read.
        if (bytes.size() < settings_sound_switch_at) bytes.resize(settings_sound_switch_at);
        bytes[settings_frame_delay_at] = game.frame_delay;
        put_settings_u32(bytes.data(), settings_volume_at, static_cast<uint32_t>(game.sound.volume));
        result = replace_file(path, bytes);
    }
    if (result.ok()) return true;
    report_file_failure(game_settings_path(game), result.reason + "; the volume of this run is not kept");
    return false;
}
