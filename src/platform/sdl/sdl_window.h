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
    uint64_t resized_at = 0;   // SDL's ticks at the last size its user gave the window
    bool size_unsaved = false;  // that size is not yet in the options file
    PauseState pause;
    bool quit = false;
    bool shown_changed = false;  // the window's size or mode changed: show the picture again
};

// Opens the window as `window.options` say; false with the reason in
// `problem` when there is no display to open it on.
bool open_window(SdlWindow& window, const char* title, std::string& problem);
// Takes one window message; sets `quit` when it ends the game.
void handle_window_event(SdlWindow& window, const SDL_Event& event);
// Saves the window's new size once it has stayed so for a moment; `now_ms` in SDL's ticks.
void save_settled_window_size(SdlWindow& window, uint64_t now_ms);
// Closes the window, saving a size not yet saved.
void close_window(SdlWindow& window);
