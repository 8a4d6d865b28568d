#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/port/port_layout.h"

namespace {

// Room left for a window manager's frame when the window's size is chosen.
constexpr int frame_allowance = 48;

// SDL falls back to drivers that show nothing when there is no display; only
// a user who asks for one by name gets it.
bool shows_nothing(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// The room a window has on the desktop, frame and all.
SDL_Rect usable_area() {
    SDL_Rect usable{0, 0, 640, 480 + frame_allowance};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    usable.h -= frame_allowance;
    return usable;
}

// The largest whole multiple of 640 x 480 that fits the desktop.
void fitting_window_size(int& width, int& height) {
    const SDL_Rect usable = usable_area();
    const int factor = std::max(1, std::min(usable.w / 640, usable.h / 480));
    width = 640 * factor;
    height = 480 * factor;
}

bool is_fullscreen(const SdlWindow& window) {
    return (SDL_GetWindowFlags(window.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void switch_display_mode(SdlWindow& window) {
    const bool to_window = is_fullscreen(window);
    SDL_SetWindowFullscreen(window.window, to_window ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (to_window) SDL_SetWindowSize(window.window, window.windowed_width, window.windowed_height);
    window.shown_changed = true;
    window.switched_at = SDL_GetTicks64();
}

// A window resized by its user keeps that size, in the options file too. The
// sizes a window goes through while it leaves full screen are not its user's:
// they last until it has the size asked for, or a second at most.
void keep_window_size(SdlWindow& window, int width, int height, uint64_t now_ms) {
    constexpr uint64_t switch_settles_ms = 1000;
    if (is_fullscreen(window)) return;
    if (width == window.windowed_width && height == window.windowed_height) {
        window.switched_at = 0;
        return;
    }
    if (window.switched_at != 0 && now_ms - window.switched_at < switch_settles_ms) return;
    window.windowed_width = width;
    window.windowed_height = height;
    window.resized_at = now_ms;
    window.size_unsaved = true;
}

void save_window_size(SdlWindow& window) {
    window.size_unsaved = false;
    if (window.options_path.empty()) return;
    window.file_options.window_width = std::clamp(window.windowed_width, smallest_window_side, largest_window_side);
    window.file_options.window_height = std::clamp(window.windowed_height, smallest_window_side, largest_window_side);
    const std::string problem = save_options(window.options_path, window.file_options);
    if (!problem.empty()) {
        std::fprintf(stderr, "wendrix2: %s\n", problem.c_str());
        window.options_path.clear();  // said once
    }
}

void handle_key(SdlWindow& window, const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) return;
    if ((key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0) {
        switch_display_mode(window);
    } else if (key.keysym.scancode == SDL_SCANCODE_PAUSE) {
        pause_key_pressed(window.pause, window.options);
        window.shown_changed = true;
    }
}

// The original ends without a word when its window loses the foreground; a
// player who did not expect it learns why, and how to keep the game.
void say_why_focus_ended(uint8_t window_event) {
    std::fprintf(stderr, "wendrix2: ended because %s (wendrix2 --focus-loss=pause keeps the game)\n",
                 window_event == SDL_WINDOWEVENT_MINIMIZED ? "its window was minimised"
                                                          : "another program took the focus");
}

// On Linux a desktop says where it is; without one, SDL's search would only
// end on a driver that shows nothing, and its libraries would print on the way.
bool no_desktop() {
#ifdef __linux__
    return SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr;
#else
    return false;
#endif
}

}  // namespace

bool open_window(SdlWindow& window, const char* title, std::string& problem) {
    const bool driver_chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if ((!driver_chosen && no_desktop()) || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = "no display";
        return false;
    }
    if (!driver_chosen && shows_nothing(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        problem = "no display";
        return false;
    }
    window.windowed_width = window.options.window_width;
    window.windowed_height = window.options.window_height;
    if (window.windowed_width == 0 || window.windowed_height == 0) {
        fitting_window_size(window.windowed_width, window.windowed_height);
    } else if (!shows_nothing(SDL_GetCurrentVideoDriver())) {
        // A driver that shows nothing has no desktop to fit (the tests' windows).
        const SDL_Rect usable = usable_area();
        limit_window_size(window.windowed_width, window.windowed_height, usable.w, usable.h);
    }
    const bool fullscreen = window.options.display == DisplayMode::fullscreen;
    // Full screen takes the desktop's size from the start, so that the window
    // covers the screen even where no window manager makes it do so.
    SDL_Rect desktop{0, 0, window.windowed_width, window.windowed_height};
    if (fullscreen) SDL_GetDisplayBounds(0, &desktop);
#ifdef __EMSCRIPTEN__
    // In a page the canvas keeps its size: the page scales it and offers full screen.
    constexpr Uint32 resizable = 0;
#else
    constexpr Uint32 resizable = SDL_WINDOW_RESIZABLE;
#endif
    window.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desktop.w, desktop.h,
                                     resizable | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (window.window == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        problem = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window.window, 160, 120);
    // Keys are read as keys: no input method may take them for text.
    SDL_StopTextInput();
    window.pause = PauseState{};
    if ((SDL_GetWindowFlags(window.window) & SDL_WINDOW_INPUT_FOCUS) != 0) focus_gained(window.pause);
    window.quit = false;
    return true;
}

void handle_window_event(SdlWindow& window, const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        window.quit = true;
        return;
    }
    if (window.window == nullptr) return;
    if (event.type == SDL_KEYDOWN && event.key.windowID == SDL_GetWindowID(window.window)) {
        handle_key(window, event.key);
        return;
    }
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window.window)) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focus_gained(window.pause); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            focus_lost(window.pause, window.options);
            if (window.pause.quit && !window.quit) say_why_focus_ended(event.window.event);
            break;
        case SDL_WINDOWEVENT_CLOSE: window.quit = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            keep_window_size(window, event.window.data1, event.window.data2, SDL_GetTicks64());
            window.shown_changed = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED: window.shown_changed = true; break;
        default: break;
    }
    if (window.pause.quit) window.quit = true;
}

void save_settled_window_size(SdlWindow& window, uint64_t now_ms) {
    // A drag sends many sizes a second: the file gets the last one.
    constexpr uint64_t size_settles_ms = 500;
    if (window.size_unsaved && now_ms - window.resized_at >= size_settles_ms) save_window_size(window);
}

void close_window(SdlWindow& window) {
    if (window.size_unsaved) save_window_size(window);
    if (window.window == nullptr) return;
    SDL_DestroyWindow(window.window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window.window = nullptr;
}
