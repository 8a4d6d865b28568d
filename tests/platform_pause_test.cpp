// The SDL platform's pause, under SDL's dummy video driver: messages pushed
// from another thread, as a window manager or a key would send them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "support/fixtures.h"

namespace {

// The one window the platform made.
Uint32 game_window_id() {
    // SDL hands out window ids counting up from 1, so a short probe finds the window without
    // asking the platform for it. A result of 0 is no valid id and means that no window was found.
    for (Uint32 id = 1; id < 1000; ++id) {
        if (SDL_GetWindowFromID(id) != nullptr) return id;
    }
    return 0;
}

// SDL_PushEvent copies the event into the queue and may be called from any thread, so the local
// can go out of scope and the resume thread can use this too.
void push_window_event(Uint32 window, Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = what;
    SDL_PushEvent(&event);
}

void push_pause_key(Uint32 window) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window;
    event.key.keysym.scancode = SDL_SCANCODE_PAUSE;
    event.key.keysym.sym = SDLK_PAUSE;
    SDL_PushEvent(&event);
}

// The parameter chooses what starts and ends the pause: true for the Pause key, false for losing
// and regaining focus.
class PausedPlatform : public ::testing::TestWithParam<bool> {};

// Focus loss with focus_loss = pause, or the Pause key: drain_messages waits
// until the pause ends, and the game's clock leaves the pause out.
TEST_P(PausedPlatform, WaitsUntilResumedAndTheClockLeavesThePauseOut) {
    const bool by_key = GetParam();
    // This must come before the platform is made, because SDL reads the variable when its video
    // part starts.
    set_environment("SDL_VIDEODRIVER", "dummy");
    PortStart port;
    port.run.focus_loss = FocusLoss::pause;
    port.run.display = DisplayMode::window;
    std::unique_ptr<Platform> platform = make_sdl_platform(port);
    ASSERT_TRUE(platform->create_window("Wendrix2"));
    ASSERT_TRUE(platform->open_screen(640, 480));
    const Uint32 window = game_window_id();
    ASSERT_NE(window, 0u);
    // Focus is given and drained first, so that the next drain starts from a focused window and
    // meets the pause event alone.
    push_window_event(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(platform->drain_messages());

    constexpr auto pause = std::chrono::milliseconds(600);
    if (by_key) {
        push_pause_key(window);
    } else {
        push_window_event(window, SDL_WINDOWEVENT_FOCUS_LOST);
    }
    // The resume has to come from a second thread, since this one is held inside drain_messages.
    // The lambda captures locals by reference, so the thread is joined before they go away.
    std::thread resume([&] {
        std::this_thread::sleep_for(pause);
        if (by_key) {
            push_pause_key(window);
        } else {
            push_window_event(window, SDL_WINDOWEVENT_FOCUS_GAINED);
        }
    });
    const auto wall_before = std::chrono::steady_clock::now();
    const uint32_t tick_before = platform->tick_count();
    EXPECT_TRUE(platform->drain_messages());
    const uint32_t tick_after = platform->tick_count();
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          wall_before);
    resume.join();
    EXPECT_GE(wall.count(), 300) << "drain_messages waited for the resume";
    // If the wall clock moves 600 ms and the ticks 10, the difference is 590 and passes; a clock
    // that ran through the pause would give about 0. Half the pause is asked for, which leaves
    // room for a late thread.
    EXPECT_GE(wall.count() - static_cast<int64_t>(tick_after - tick_before), 300) << "the clock stood still";

    // And the game goes on: a present comes out at once.
    const std::vector<uint8_t> frame(640 * 480, 1);
    PaletteEntry palette[256] = {};
    platform->present(frame.data(), 640, palette);
    EXPECT_TRUE(platform->drain_messages());
}

INSTANTIATE_TEST_SUITE_P(FocusOrKey, PausedPlatform, ::testing::Values(false, true));

TEST(SdlFocus, ByDefaultAFocusLossQuits) {
    set_environment("SDL_VIDEODRIVER", "dummy");
    std::unique_ptr<Platform> platform = make_sdl_platform();
    ASSERT_TRUE(platform->create_window("Wendrix2"));
    const Uint32 window = game_window_id();
    push_window_event(window, SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(platform->drain_messages());
    push_window_event(window, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(platform->drain_messages());
}

}  // namespace
