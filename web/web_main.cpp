// Process entry of the web build, and the calls its page makes. The page
// starts main() once the game directory is the current directory and the
// settings file is in place (web/index.html); main tells the page when the
// game has ended.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "core/game.h"
#include "files/files.h"
#include "formats/settings_layout.h"
#include "platform/port/port_command_line.h"
#include "platform/web/web_platform.h"
#include "shell/startup.h"
#include "shell/state_dump.h"
#include "sonvale/sound_switch_file.h"
#include "web_keys.h"

namespace {
Game* running_game = nullptr;
}

// The page passes only the demo's flags (web/demo.js).
int main(int argc, char** argv) {
    PortOptions ignored;
    const DemoFlags demo = parse_command_line(argc, argv, ignored).demo;
    std::unique_ptr<Platform> platform = make_web_platform();
    auto game = std::make_unique<Game>();
    game->platform = platform.get();
    running_game = game.get();
    take_keys_to(game.get());
    const int code = run_game(*game, demo);
    take_keys_to(nullptr);
    running_game = nullptr;
    game.reset();
    platform.reset();
    EM_ASM({ Module['gameEnded'](); });
    return code;
}

extern "C" {

// The sound check box of the page, written as Sonvale writes it: 0 saved,
// 1 the file cannot be opened, 2 the write failed.
EMSCRIPTEN_KEEPALIVE int web_save_sound_switch(int checked) {
    std::string reason;
    return static_cast<int>(save_sound_switch(settings_file_path, checked != 0, reason));
}

// The sound switch as the game will read it from the settings file: on when
// its byte is 1, and when the file cannot be read or does not reach it.
EMSCRIPTEN_KEEPALIVE int web_sound_switch_on() {
    std::vector<uint8_t> bytes;
    if (!read_file_limited(settings_file_path, largest_settings_file, bytes).ok()) return default_sound_switch;
    return settings_over_defaults(bytes.data(), bytes.size())[settings_sound_switch_at] == sound_switch_on;
}

// A recording being made reaches its file as far as it goes, for "Save recording".
// The page opens its sound output at this rate before the click that starts
// the game, so that the click does not wait for it.
EMSCRIPTEN_KEEPALIVE int web_sound_output_rate() { return sound_output_rate; }

EMSCRIPTEN_KEEPALIVE void web_flush_demo() { std::fflush(nullptr); }

// The game's records as the headless runner dumps them, with the frames
// made so far as the call count; empty before the game starts.
EMSCRIPTEN_KEEPALIVE const char* web_state_json() {
    static std::string line;
    line.clear();
    if (running_game != nullptr) {
        Platform& platform = *running_game->platform;
        line = state_json_line(*running_game, game_frames(), platform.tick_count(),
                               {});
    }
    return line.c_str();
}
}
