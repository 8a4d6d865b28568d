#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>

#include "input/input.h"
#include "platform/audio_platform.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_joystick.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_screenshot.h"
#include "platform/sdl/sdl_window.h"
#ifdef _WIN32
#include "platform/windows/failure_box.h"
#endif

namespace {

class SdlPlatform : public Platform {
public:
    SdlPlatform(const PortStart& port, std::unique_ptr<AudioPlatform> audio) : audio_(std::move(audio)) {
        window_.options = port.run;
        window_.file_options = port.file;
        window_.options_path = port.file_path;
        unpaced_ = port.demo.timed;
        if (unpaced_) window_.options.vsync = false;
        presenter_.unpaced = unpaced_;
    }

    ~SdlPlatform() override {
        audio_.reset();
        close_presenter(presenter_);
        stop_joystick_subsystems(joystick_);
        close_window(window_);
        SDL_Quit();
    }

    bool create_window(const char* title) override { return open_window(window_, title, window_problem_); }
    std::string window_problem() const override { return window_problem_; }

    bool drain_messages() override {
        SDL_Event event;
        while (!window_.quit && SDL_PollEvent(&event)) handle_event(event);
        save_settled_window_size(window_, SDL_GetTicks64());
        if (is_paused(window_.pause) && !window_.quit) wait_while_paused();
        if (window_.shown_changed) {
            window_.shown_changed = false;
            show_again(presenter_);
        }
        take_wanted_screenshot();
        // The game now unwinds without its shutdown: stop the audio thread
        // first, so that it never mixes from records being freed.
        if (window_.quit) {
            audio_->close_output();
            mark_player_ended();
        }
        return !window_.quit;
    }

    void hide_cursor() override { SDL_ShowCursor(SDL_DISABLE); }
    void volume_changed(int percent) override {
        if (window_.options.volume_overlay) show_volume_bar(presenter_, percent);
    }
    void keys_bound(const uint32_t (&codes)[8]) override {
        std::copy(std::begin(codes), std::end(codes), window_.bound_keys);
    }

    // The game's clock stands still while it is paused.
    uint32_t tick_count() override { return static_cast<uint32_t>(SDL_GetTicks64() - paused_ms_); }
    // A timed demo runs the game with no waits at all.
    void sleep_ms(uint32_t ms) override {
        if (!unpaced_) SDL_Delay(ms);
    }

    bool open_screen(int width, int height) override {
        if (window_.window == nullptr) return false;
        return is_open(presenter_) || open_presenter(presenter_, window_.window, width, height,
                                                               window_.options.scale, window_.options.vsync);
    }
    void present(const uint8_t* pixels, int pitch, const PaletteEntry* palette) override {
        present_frame(presenter_, pixels, pitch, palette);
    }
    void show_palette(const uint8_t* pixels, int pitch, const PaletteEntry* palette) override {
        recolour_frame(presenter_, pixels, pitch, palette);
    }
    void close_screen() override { close_presenter(presenter_); }

    // The keys come with the window's messages: no window, no keyboard. The
    // joystick subsystems start here too, so that one plugged in later is seen.
    bool open_keyboard() override {
        if (window_.window == nullptr) return false;
        start_joystick_subsystems(joystick_);
        return true;
    }
    // SDL lets go of every key when the window loses the focus, so a read is
    // always good: an unfocused window reads as no key down, never as stuck keys.
    KeyboardRead read_keyboard(uint8_t keys[256]) override {
        int count = 0;
        const uint8_t* state = SDL_GetKeyboardState(&count);
        translate_keyboard_state(state, count, keys);
        if ((keys[key_escape] & 0x80) != 0) mark_player_ended();
        return KeyboardRead::ok;
    }
    void close_keyboard() override {}

    bool open_joystick() override { return open_joystick_device(joystick_); }
    bool read_joystick(JoystickState& state) override { return read_joystick_device(joystick_, state); }
    void close_joystick() override {
        close_joystick_device(joystick_);
        joystick_.wanted = false;
    }

    AudioPlatform& audio() override { return *audio_; }

private:
    // Escape or leaving the window ends the game by the player's wish: what
    // the game said on the way is no failure to show.
    static void mark_player_ended() {
#ifdef _WIN32
        player_ended_program();
#endif
    }

    void handle_event(const SDL_Event& event) {
        handle_window_event(window_, event);
        handle_joystick_event(joystick_, event);
    }

    void take_wanted_screenshot() {
        if (!window_.screenshot_wanted) return;
        window_.screenshot_wanted = false;
#ifndef __EMSCRIPTEN__
        const ScreenshotKind kind = window_.screenshot_of_window ? ScreenshotKind::window : ScreenshotKind::frame;
        std::fprintf(stderr, "wendrix2: %s\n", save_screenshot(presenter_, kind).c_str());
#endif
    }

    // Nothing of the game runs until the pause ends: no scene, no sound, no
    // time on its clock; the flips are paced afresh from the first one after.
    void wait_while_paused() {
        constexpr int wake_ms = 250;
        const uint64_t paused_at = SDL_GetTicks64();
        audio_->pause_output(true);
        presenter_.marks.paused = true;
        show_again(presenter_);
        while (is_paused(window_.pause) && !window_.quit) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, wake_ms) != 0) handle_event(event);
            save_settled_window_size(window_, SDL_GetTicks64());
            take_wanted_screenshot();
            if (window_.shown_changed) {
                window_.shown_changed = false;
                show_again(presenter_);
            }
        }
        presenter_.marks.paused = false;
        window_.shown_changed = true;
        audio_->pause_output(false);
        presenter_.pacer = FlipPacer{};
        paused_ms_ += SDL_GetTicks64() - paused_at;
    }

    SdlWindow window_;
    std::string window_problem_;
    uint64_t paused_ms_ = 0;
    bool unpaced_ = false;
    SdlPresenter presenter_;
    SdlJoystick joystick_;
    std::unique_ptr<AudioPlatform> audio_;
};

}  // namespace

std::unique_ptr<Platform> make_sdl_platform(const PortStart& port, std::unique_ptr<AudioPlatform> audio) {
    return std::make_unique<SdlPlatform>(port, std::move(audio));
}
