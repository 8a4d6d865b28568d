// The game's one window: full screen on the desktop, and the messages that
// end the game when it loses the foreground or is closed.
#pragma once

#include <SDL.h>

struct SdlWindow {
    SDL_Window* window = nullptr;
    // Some window managers give the focus only a while after the window
    // appears; only a loss after the window first had it counts.
    bool had_focus = false;
    bool quit = false;
};

// False when there is no display to open a window on.
bool open_window(SdlWindow& window, const char* title, int width, int height);
// Takes one window message; sets `quit` when it ends the game.
void handle_window_event(SdlWindow& window, const SDL_Event& event);
void close_window(SdlWindow& window);
