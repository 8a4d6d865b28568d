#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "platform/audio_platform.h"
#include "platform/sdl/sdl_platform.h"

namespace {

// How often a paused game looks whether the page is back.
constexpr uint32_t pause_poll_ms = 50;

// Set by the page (web_set_hidden) while it is hidden.
bool page_hidden = false;

// Keys held by the page's on-screen controls (web_hold_key), 0x80 = down,
// read as if they were held on the keyboard.
uint8_t page_held_keys[256] = {};

// The canvas at the game's own size, drawn one to one (the page enlarges it),
// in a window that never quits on a focus loss: SDL pauses the game then, as
// the desktop game's option does.
PortStart page_options() {
    PortStart port;
    port.run.display = DisplayMode::window;
    port.run.window_width = 640;
    port.run.window_height = 480;
    port.run.scale = ScaleMode::integer;
    port.run.focus_loss = FocusLoss::pause;
    port.file = port.run;
    return port;
}

class WebPlatform;
// The one platform a page runs, for the page's calls below.
WebPlatform* current_platform = nullptr;

class WebPlatform : public Platform {
public:
    WebPlatform() : sdl_(make_sdl_platform(page_options())) { current_platform = this; }
    ~WebPlatform() override { current_platform = nullptr; }
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    bool create_window(const char* title) override { return sdl_->create_window(title); }
    std::string window_problem() const override { return sdl_->window_problem(); }

    // A hidden page gets no focus-loss message from the browser: the page's
    // word pauses the game here, sound and clock with it.
    bool drain_messages() override {
        if (page_hidden) {
            paused_at_ = tick_count();
            pausing_ = true;
            sdl_->audio().pause_output(true);
            while (page_hidden) emscripten_sleep(pause_poll_ms);
            sdl_->audio().pause_output(false);
            pausing_ = false;
            held_ms_ = sdl_->tick_count() - paused_at_;
        }
        return sdl_->drain_messages();
    }
    void hide_cursor() override { sdl_->hide_cursor(); }

    // The time spent paused is taken out, so no wait or timer of the game
    // sees it pass.
    uint32_t tick_count() override { return pausing_ ? paused_at_ : sdl_->tick_count() - held_ms_; }
    void sleep_ms(uint32_t ms) override { sdl_->sleep_ms(ms); }

    bool open_screen(int width, int height) override { return sdl_->open_screen(width, height); }
    void present(const uint8_t* pixels, int pitch, const PaletteEntry* palette) override {
        sdl_->present(pixels, pitch, palette);
        ++presents_;
    }
    void show_palette(const uint8_t* pixels, int pitch, const PaletteEntry* palette) override {
        sdl_->show_palette(pixels, pitch, palette);
    }
    void close_screen() override { sdl_->close_screen(); }

    bool open_keyboard() override { return sdl_->open_keyboard(); }
    KeyboardRead read_keyboard(uint8_t keys[256]) override {
        const KeyboardRead read = sdl_->read_keyboard(keys);
        for (int code = 0; code < 256; ++code) keys[code] |= page_held_keys[code];
        return read;
    }
    // The lowest code of a key held on the keyboard itself, 0 for none.
    int keyboard_key_down() {
        uint8_t keys[256] = {};
        sdl_->read_keyboard(keys);
        for (int code = 1; code < 256; ++code) {
            if (keys[code] != 0) return code;
        }
        return 0;
    }
    void close_keyboard() override { sdl_->close_keyboard(); }

    bool open_joystick() override { return sdl_->open_joystick(); }
    bool read_joystick(JoystickState& state) override { return sdl_->read_joystick(state); }
    void close_joystick() override { sdl_->close_joystick(); }

    AudioPlatform& audio() override { return sdl_->audio(); }

    uint64_t presents() const { return presents_; }

private:
    std::unique_ptr<Platform> sdl_;
    uint32_t held_ms_ = 0;  // paused time so far
    bool pausing_ = false;
    uint32_t paused_at_ = 0;  // the game's tick when the pause began
    uint64_t presents_ = 0;
};

}  // namespace

std::unique_ptr<Platform> make_web_platform() { return std::make_unique<WebPlatform>(); }

uint64_t presented_frames() { return current_platform == nullptr ? 0 : current_platform->presents(); }

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_set_hidden(int hidden) { page_hidden = hidden != 0; }

EMSCRIPTEN_KEEPALIVE void web_hold_key(int code, int held) {
    if (code > 0 && code < 256) page_held_keys[code] = held != 0 ? 0x80 : 0;
}

// For the page's key choice, which waits for a key while the game is paused.
EMSCRIPTEN_KEEPALIVE int web_keyboard_key_down() {
    return current_platform == nullptr ? 0 : current_platform->keyboard_key_down();
}
}
