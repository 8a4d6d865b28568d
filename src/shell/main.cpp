// Process entry of the game: the SDL platform under the shell's main loop.
#include "platform/platform.h"
#include "shell/game.h"
#include "shell/startup.h"

int main() {
    std::unique_ptr<Platform> platform = make_sdl_platform();
    auto game = std::make_unique<Game>();
    game->platform = platform.get();
    return run_game(*game);
}
