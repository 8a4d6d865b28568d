// Process entry of the game: the port's flags, the game's directory and its
// lock, the port's options, then the SDL platform under the shell's main loop.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/game.h"
#include "platform/platform.h"
#include "platform/port/directory_lock.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/startup.h"

namespace {

constexpr const char* lock_file_name = "wendrix2.lock";

}  // namespace

int main(int argc, char** argv) {
    PortStart port = read_port_flags(argc, argv, "wendrix2");
    if (port.exit_code >= 0) return port.exit_code;
    // Nothing is opened or written in a directory that holds no game.
    const std::string directory_problem = game_directory_problem();
    if (!directory_problem.empty()) {
        std::fprintf(stderr, "wendrix2: %s\n", directory_problem.c_str());
        return 0;
    }
    DirectoryLock lock;
    std::string lock_problem;
    const std::string lock_file = port.lock_file.empty() ? lock_file_name : port.lock_file;
    if (!take_directory_lock(lock, lock_file, lock_problem)) {
        if (lock_problem.empty()) {
            std::error_code error;
            std::fprintf(stderr, "wendrix2: already running in %s; this copy ends and leaves it alone\n",
                         std::filesystem::current_path(error).string().c_str());
            return 0;
        }
        // A directory the player may not write to still plays.
        std::fprintf(stderr, "wendrix2: cannot lock %s: %s\n", lock_file.c_str(), lock_problem.c_str());
    }
    load_port_options(port, argc, argv, "wendrix2");
    std::unique_ptr<Platform> platform = make_sdl_platform(port);
    auto game = std::make_unique<Game>();
    game->platform = platform.get();
    game->settings_file = port.settings_file;
    const int code = run_game(*game, port.demo);
    game.reset();
    platform.reset();
    release_directory_lock(lock);
    return code;
}
