#include "shell/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_file.h"
#include "core/paths.h"

namespace {

constexpr size_t volume_offset = 1;
constexpr size_t switch_offset = 5;
constexpr size_t key_binding_offset = 6;
constexpr size_t joy_binding_offset = 38;

constexpr Rect sized(int32_t width, int32_t height) { return Rect{0, 0, width, height}; }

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
    game.player_body_size[posture_upright] = sized(17, 44);
    game.player_body_size[posture_jumping] = sized(17, 38);
    game.player_body_size[posture_falling] = sized(17, 36);
    game.player_body_size[posture_down] = sized(40, 19);
    game.shot_size = sized(23, 11);
    constexpr Rect object_sizes[object_type_count] = {
        sized(28, 28), sized(28, 28), sized(32, 32), sized(32, 32), sized(32, 32),
        sized(19, 19), sized(13, 7),  sized(32, 23), sized(32, 23), sized(100, 100)};
    for (int i = 0; i < object_type_count; ++i) game.object_size[i] = object_sizes[i];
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

bool write_all(int fd, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t put = write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// A file without write permission is read-only for every user, root
// included, as Sonvale treats it too.
bool read_only(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// The file's whole contents; false when it exists but cannot be read (or may
// not be written). A missing file gives no bytes.
bool current_contents(const std::string& path, std::vector<uint8_t>& bytes, mode_t& mode) {
    bytes.clear();
    mode = 0644;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT;
    struct stat info {};
    bool readable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !read_only(info);
    if (readable) {
        mode = info.st_mode & 07777;
        uint8_t chunk[4096];
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) readable = false;
            if (got <= 0) break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    }
    close(fd);
    return readable;
}

// The new contents go to a file beside the old one, which replaces it only
// once they are all on the disk: a full disk leaves the old file as it was.
bool replace_file(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode) {
    const std::string fresh = path + ".new";
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    const bool written = write_all(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(fresh.c_str(), path.c_str()) != 0) {
        unlink(fresh.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string game_settings_path(const Game& game) {
    return game.settings_copy.empty() ? host_path(settings_file) : game.settings_copy;
}

bool read_settings(Game& game) {
    set_defaults(game);
    const std::string path = game_settings_path(game);
    std::vector<uint8_t> file;
    std::string reason;
    if (!read_game_file(path, file, reason)) {
        // A missing file is the first start; anything else is worth a line.
        if (reason != missing_file) report_file_failure(path, reason + "; the defaults are used");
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
    const std::string path = game_settings_path(game);
    std::vector<uint8_t> bytes;
    mode_t mode = 0;
    if (!current_contents(path, bytes, mode)) return false;
    if (bytes.size() < switch_offset) bytes.resize(switch_offset);
    bytes[0] = game.frame_delay;
    put32(bytes.data() + volume_offset, static_cast<uint32_t>(game.sound.volume));
    return replace_file(path, bytes, mode);
}
