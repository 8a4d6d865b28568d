// Process entry of the game: the port's options, then the SDL platform under
// the shell's main loop.
#include "core/game.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    const PortStart port = start_port(argc, argv, "wendrix2");
    if (port.exit_code >= 0) return port.exit_code;
    std::unique_ptr<Platform> platform = make_sdl_platform(port);
    auto game = std::make_unique<Game>();
    game->platform = platform.get();
    return run_game(*game, port.demo);
}
