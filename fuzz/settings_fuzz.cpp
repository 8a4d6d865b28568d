// Feeds arbitrary bytes as the settings file: it is read, its bindings drive
// an input poll with every key and control held, and the shutdown write must
// leave every byte after the volume as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "files/files.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "shell/settings.h"
#include "support/private_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = private_dir() + "/wdcnf.gxf";
    if (!replace_file(path, std::span(data, size)).ok()) std::abort();

    HeadlessPlatform platform;
    platform.keys.fill(0x80);
    platform.joystick_attached = true;
    for (uint8_t& button : platform.joystick.buttons) button = 0x80;
    platform.joystick.x = -100;
    platform.joystick.y = 100;
    Game game;
    game.platform = &platform;
    game.settings_file = path;
    read_settings(game);
    open_input(game);
    game.sound.available = size > 1 && (data[1] & 1);
    poll_input(game);
    close_input(game);
    const bool written = write_settings(game);
    // A file past the limit is left alone, and says so.
    if (written != (size <= largest_settings_file)) std::abort();

    std::vector<uint8_t> after;
    if (!read_file_limited(path, size + 8, after).ok()) std::abort();
    if (!written) {
        if (after.size() != size) std::abort();
        return 0;
    }
    if (after.size() != (size < 5 ? 5 : size)) std::abort();
    if (size > 5 && std::memcmp(after.data() + 5, data + 5, size - 5) != 0) std::abort();
    return 0;
}
