// Feeds arbitrary bytes as the settings file: it is read, its bindings drive
// an input poll with every key and control held, and the shutdown write must
// leave every byte after the volume as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/game.h"
#include "input/input.h"
#include "platform/headless/headless_platform.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/wendrix2-settings-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0 || mkdir("dat", 0755) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen("dat/wdcnf.gxf", "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    HeadlessPlatform platform;
    platform.keys.fill(0x80);
    platform.joystick_attached = true;
    for (uint8_t& button : platform.joystick.buttons) button = 0x80;
    platform.joystick.x = -100;
    platform.joystick.y = 100;
    Game game;
    game.platform = &platform;
    read_settings(game);
    open_input(game);
    game.sound.available = size > 1 && (data[1] & 1);
    poll_input(game);
    close_input(game);
    if (!write_settings(game)) std::abort();

    file = std::fopen("dat/wdcnf.gxf", "rb");
    if (file == nullptr) std::abort();
    std::vector<uint8_t> after(size + 8);
    const size_t length = std::fread(after.data(), 1, after.size(), file);
    std::fclose(file);
    if (length != (size < 5 ? 5 : size)) std::abort();
    if (size > 5 && std::memcmp(after.data() + 5, data + 5, size - 5) != 0) std::abort();
    return 0;
}
