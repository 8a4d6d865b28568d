#include "shell/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "shell/game.h"
#include "shell/paths.h"

namespace {

constexpr const char* settings_file = "dat\\wdcnf.gxf";
constexpr size_t settings_size = 70;
constexpr size_t volume_offset = 1;
constexpr size_t switch_offset = 5;
constexpr size_t key_binding_offset = 6;
constexpr size_t joy_binding_offset = 38;

constexpr Rect sized(int32_t width, int32_t height) { return Rect{0, 0, width, height}; }

std::string settings_path(const Game& game) {
    return game.settings_copy.empty() ? host_path(settings_file) : game.settings_copy;
}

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

// Reads until the buffer is full or the file ends; false on a read error.
bool read_up_to(int fd, uint8_t* into, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, into + done, size - done);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool write_at(int fd, const uint8_t* bytes, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t put = pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

}  // namespace

bool read_settings(Game& game) {
    set_defaults(game);
    const int fd = open(settings_path(game).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    uint8_t bytes[settings_size];
    fields_to_bytes(game, bytes);
    const bool read_ok = read_up_to(fd, bytes, settings_size);
    // What was read before an error stands, as the fields read so far would.
    bytes_to_fields(bytes, game);
    close(fd);
    return read_ok;
}

bool write_settings(Game& game) {
    // Created when missing, never truncated: bytes 5 onward stay as they are.
    const int fd = open(settings_path(game).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    uint8_t volume[4];
    put32(volume, static_cast<uint32_t>(game.sound.volume));
    const bool written = write_at(fd, &game.frame_delay, 1, 0) && write_at(fd, volume, 4, volume_offset);
    close(fd);
    return written;
}
