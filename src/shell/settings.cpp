#include "shell/settings.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_file.h"
#include "core/paths.h"
#include "files/files.h"

namespace {

constexpr size_t volume_offset = 1;
constexpr size_t switch_offset = 5;
constexpr size_t key_binding_offset = 6;
constexpr size_t joy_binding_offset = 38;

void put32(uint8_t* at, uint32_t value) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
}

uint32_t get32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void set_defaults(Game& game) {
    game.frame_delay = default_frame_delay;
    game.sound.volume = default_volume;
    game.sound_switch = true;
    for (int i = 0; i < 8; ++i) {
        game.key_binding[i] = default_key_binding[i];
        game.joy_binding[i] = default_joy_binding[i];
    }
}

// The file's bytes laid over the fields in memory: a short file replaces only
// the bytes it reaches.
void fields_to_bytes(const Game& game, uint8_t* bytes) {
    bytes[0] = game.frame_delay;
    put32(bytes + volume_offset, static_cast<uint32_t>(game.sound.volume));
    bytes[switch_offset] = game.sound_switch ? 1 : 0;
    for (int i = 0; i < 8; ++i) {
        put32(bytes + key_binding_offset + 4 * i, game.key_binding[i]);
        put32(bytes + joy_binding_offset + 4 * i, game.joy_binding[i]);
    }
}

void bytes_to_fields(const uint8_t* bytes, Game& game) {
    game.frame_delay = bytes[0];
    game.sound.volume = static_cast<int32_t>(get32(bytes + volume_offset));
    game.sound_switch = bytes[switch_offset] == 1;
    for (int i = 0; i < 8; ++i) {
        game.key_binding[i] = get32(bytes + key_binding_offset + 4 * i);
        game.joy_binding[i] = get32(bytes + joy_binding_offset + 4 * i);
    }
}

}  // namespace

std::string game_settings_path(const Game& game) {
    return game.settings_file.empty() ? host_path(settings_file) : game.settings_file;
}

bool read_settings(Game& game) {
    set_defaults(game);
    const std::string path = game_settings_path(game);
    std::vector<uint8_t> file;
    const FileResult read = read_file_limited(path, largest_settings_file, file);
    if (!read.ok()) {
        // A missing file is the first start; anything else is worth a line.
        if (read.fault != FileFault::missing) report_file_failure(path, read.reason + "; the defaults are used");
        return false;
    }
    uint8_t bytes[settings_size];
    fields_to_bytes(game, bytes);
    std::copy_n(file.begin(), std::min(file.size(), settings_size), bytes);
    bytes_to_fields(bytes, game);
    return true;
}

bool write_settings(Game& game) {
    // Created when missing, never shortened: bytes 5 onward stay as they are.
    const std::string path = game.settings_scratch.empty() ? game_settings_path(game) : game.settings_scratch;
    std::vector<uint8_t> bytes;
    FileResult result = read_file_limited(path, largest_settings_file, bytes);
    if (result.ok() || result.fault == FileFault::missing) {
        if (bytes.size() < switch_offset) bytes.resize(switch_offset);
        bytes[0] = game.frame_delay;
        put32(bytes.data() + volume_offset, static_cast<uint32_t>(game.sound.volume));
        result = replace_file(path, bytes);
    }
    if (result.ok()) return true;
    report_file_failure(game_settings_path(game), result.reason + "; the volume of this run is not kept");
    return false;
}
