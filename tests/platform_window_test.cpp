// The game's window under SDL's dummy video driver: what it keeps of its
// user's resizing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sdl/sdl_window.h"

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

SDL_Event size_changed(SDL_Window* window, int width, int height) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = width;
    event.window.data2 = height;
    return event;
}

TEST(PlatformWindow, ADragResizeIsSavedOnceWhenTheSizeSettles) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "window_resize";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path options = dir / "wendrix2.cfg";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlWindow window;
    window.options.display = DisplayMode::window;
    window.options.window_width = 640;
    window.options.window_height = 480;
    window.options_path = options.string();
    std::string problem;
    ASSERT_TRUE(open_window(window, "Wendrix2", problem)) << problem;

    // Many sizes a second while the border is dragged: none reaches the file.
    for (int step = 1; step <= 30; ++step) {
        handle_window_event(window, size_changed(window.window, 640 + step * 10, 480 + step * 5));
        save_settled_window_size(window, SDL_GetTicks64());
    }
    EXPECT_FALSE(std::filesystem::exists(options));

    // Once the size has stayed a moment, the file gets the last one, once.
    save_settled_window_size(window, SDL_GetTicks64() + 1000);
    const std::string saved = read_file(options);
    EXPECT_NE(saved.find("window_width = 940"), std::string::npos) << saved;
    EXPECT_NE(saved.find("window_height = 630"), std::string::npos) << saved;
    std::filesystem::remove(options);
    save_settled_window_size(window, SDL_GetTicks64() + 2000);
    EXPECT_FALSE(std::filesystem::exists(options));

    // A size not yet settled when the window closes is saved then.
    handle_window_event(window, size_changed(window.window, 800, 600));
    close_window(window);
    SDL_Quit();
    EXPECT_NE(read_file(options).find("window_width = 800"), std::string::npos);
}

}  // namespace
