/*
 * Opens the game's window and turns SDL events into the quit flag. A successful open holds one
 * reference to SDL's video subsystem until close_window gives it back; in between, events only
 * change flags, so the window outlives a quit request.
 */
#include "platform/sdl_window.h"

bool open_window(SdlWindow& window, const char* title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
#ifdef __EMSCRIPTEN__
    // In a page the canvas is the window: the page sizes it and offers full screen.
    constexpr Uint32 window_flags = 0;
#else
    constexpr Uint32 window_flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
#endif
    window.window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, window_flags);
    if (window.window == nullptr) {
        // close_window returns early on a null window, so the reference taken above must be given
        // back here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Keys are read as keys: no input method may take them for text.
    SDL_StopTextInput();
    // Focus may already be here, so a loss counts even if no gain event is handled first.
    window.had_focus = (SDL_GetWindowFlags(window.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    window.quit = false;
    return true;
}

void handle_window_event(SdlWindow& window, const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        window.quit = true;
        return;
    }
    if (event.type != SDL_WINDOWEVENT || window.window == nullptr ||
        event.window.windowID != SDL_GetWindowID(window.window)) {
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: window.had_focus = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (window.had_focus) window.quit = true;
            break;
        case SDL_WINDOWEVENT_CLOSE: window.quit = true; break;
        default: break;
    }
}

void close_window(SdlWindow& window) {
    // The reset below makes a second call stop here, keeping SDL's subsystem count balanced.
    if (window.window == nullptr) return;
    SDL_DestroyWindow(window.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window = SdlWindow{};
}
