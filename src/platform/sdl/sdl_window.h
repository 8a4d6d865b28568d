// The game's one window, full screen or not as the options say (Alt+Enter
// switches), and the messages that end or pause the game.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/port/port_options.h"
#include "platform/port/port_pause.h"

struct SdlWindow {
    SDL_Window* window = nullptr;
    PortOptions options;       // what this run uses
    PortOptions file_options;  // as the options file holds them: a new window size is saved there
    std::string options_path;  // empty: nothing is saved
    int windowed_width = 0;    // the size the window has out of full screen
    int windowed_height = 0;
    uint64_t switched_at = 0;  // SDL's ticks at the last Alt+Enter, until the switch settles
    PauseState pause;
    bool quit = false;
    bool shown_changed = false;  // the window's size or mode changed: show the picture again
};

// Opens the window as `window.options` say; false with the reason in
// `problem` when there is no display to open it on.
bool open_window(SdlWindow& window, const char* title, std::string& problem);
// Takes one window message; sets `quit` when it ends the game.
void handle_window_event(SdlWindow& window, const SDL_Event& event);
void close_window(SdlWindow& window);
