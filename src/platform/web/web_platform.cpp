#include "platform/web/web_platform.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio_platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/web/web_audio.h"

namespace {

// How often a paused game looks whether the page is back.
constexpr uint32_t pause_poll_ms = 50;

// Set by the page (web_set_hidden) while it is hidden.
bool page_hidden = false;

// Keys held by the page's on-screen controls (web_hold_key), 0x80 = down,
// read as if they were held on the keyboard.
uint8_t page_held_keys[256] = {};

// The canvas's pixels to a game pixel along each side, as the page's layout
// asks (web_set_canvas_scale): more than one where the page smooths the
// canvas down to a size between whole multiples.
int wanted_canvas_scale = 1;

// The canvas at the game's own size, drawn one to one (the page enlarges it;
// between whole multiples it asks for twice the size, follow_canvas_scale),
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

// The page's frame loop (web/frame_loop.js) paces the flips by the display:
// offer_frame says whether a finished frame is in time to wait for its
// refresh, wait_for_refresh waits for it (or says why it stopped waiting),
// and draw_at_next_refresh has the next refresh draw the newest frame kept
// (web_draw_kept_frame) when the game goes on without waiting.
EM_JS(int, offer_frame, (), { return Module['frameLoop'].offer(); });
EM_ASYNC_JS(int, wait_for_refresh, (), { return await Module['frameLoop'].wait(); });
EM_JS(void, draw_at_next_refresh, (), { Module['frameLoop'].drawLater(); });
EM_JS(void, note_drawn, (), { Module['frameLoop'].drawn(); });
EM_JS(void, restart_frame_cadence, (), { Module['frameLoop'].resumed(); });
EM_JS(int, own_wait_left, (double ms), { return Module['frameLoop'].slept(ms); });
// Tests: the page's word before each pass of the game's main loop, numbered
// as the headless runner numbers its calls, so that a script of held keys
// plays the same frames however fast the page runs.
EM_JS(void, note_call, (double call), {
    if (Module['onGameCall']) Module['onGameCall'](call);
});
constexpr int refresh_too_late = 0;  // a slow display's: it draws the frame when it comes
constexpr int hidden_instead = 2;

// A running digest of every frame the game made, drawn or not, with its
// colours: the same play gives the same digest however fast the machine is.
struct FrameDigest {
    bool kept = false;
    uint64_t value = 0xcbf29ce484222325u;
};

// Eight bytes a step (FNV-1a's mixing over words): cheap enough to keep for
// every frame of a slowed page.
void add_to_digest(uint64_t& digest, const uint8_t* bytes, size_t count) {
    constexpr uint64_t prime = 0x100000001b3u;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, sizeof word);
        digest = (digest ^ word) * prime;
    }
    for (; i < count; ++i) digest = (digest ^ bytes[i]) * prime;
}

void add_frame(FrameDigest& digest, const uint8_t* pixels, int pitch, const PaletteEntry* palette, int width,
               int height) {
    for (int y = 0; y < height; ++y) {
        add_to_digest(digest.value, pixels + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(width));
    }
    for (int i = 0; i < 256; ++i) {
        const uint8_t colour[3] = {palette[i].red, palette[i].green, palette[i].blue};
        add_to_digest(digest.value, colour, sizeof colour);
    }
}

FrameDigest frame_digest;

class WebPlatform;
// The one platform a page runs, for the page's calls below.
WebPlatform* current_platform = nullptr;

class WebPlatform : public Platform {
public:
    WebPlatform() : sdl_(make_sdl_platform(page_options(), make_web_audio())) { current_platform = this; }
    ~WebPlatform() override { current_platform = nullptr; }
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    bool create_window(const char* title) override {
        if (!sdl_->create_window(title)) return false;
        // A page's one window has the keyboard from the moment it is made.
        window_id_ = SDL_GetWindowID(SDL_GetKeyboardFocus());
        return true;
    }
    std::string window_problem() const override { return sdl_->window_problem(); }

    // After a pause (the page's or a focus loss) the frames start a new
    // cadence: the game's clock did not see that time pass, so nothing is
    // to be made up.
    bool drain_messages() override {
        const uint64_t real_before = SDL_GetTicks64();
        const uint32_t clock_before = tick_count();
        const bool going_on = drain_messages_pausing();
        const uint32_t clock_moved = tick_count() - clock_before;
        if (SDL_GetTicks64() - real_before != clock_moved) restart_frame_cadence();
        return going_on;
    }
    // A hidden page gets no focus-loss message from the browser: the page's
    // word pauses the game here, sound and clock with it.
    bool drain_messages_pausing() {
        note_call(static_cast<double>(calls_++));
        follow_canvas_scale();
        if (page_hidden) {
            paused_at_ = tick_count();
            pausing_ = true;
            sdl_->audio().pause_output(true);
            while (page_hidden) {
                emscripten_sleep(pause_poll_ms);
                follow_canvas_scale();
            }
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
    // The game's own waits move its timeline on; the time its frames take
    // does not. A late game waits that much less, and a wait that ends
    // before the next frame's refresh is due is left out: the game's logic
    // never reads how long it waited.
    void sleep_ms(uint32_t ms) override {
        const int left = own_wait_left(ms);
        if (left > 0) sdl_->sleep_ms(static_cast<uint32_t>(left));
    }

    bool open_screen(int width, int height) override {
        width_ = width;
        height_ = height;
        return sdl_->open_screen(width, height);
    }
    // Each frame is kept and waits for the refresh that shows it, which
    // draws it at once: the refresh has paced it. A late frame does not
    // wait: the game goes straight on, and the next refresh draws the
    // newest frame kept by then, so a frame overtaken before it is never drawn.
    void present(const uint8_t* pixels, int pitch, const PaletteEntry* palette) override {
        ++frames_;
        if (frame_digest.kept) add_frame(frame_digest, pixels, pitch, palette, width_, height_);
        keep_frame(pixels, pitch, palette);
        if (offer_frame() == 0) {
            draw_at_next_refresh();
            return;
        }
        const int waited = wait_for_refresh();
        if (waited == hidden_instead) {
            page_hidden = true;
        } else if (waited == refresh_too_late) {
            draw_at_next_refresh();
        } else {
            draw_kept_frame();
        }
    }
    // New colours are drawn at the next refresh, as a frame the game went on
    // from: nothing drawn sooner is seen before it, and of several changes
    // before one refresh only the last is drawn.
    void show_palette(const uint8_t* pixels, int pitch, const PaletteEntry* palette) override {
        keep_frame(pixels, pitch, palette);
        draw_at_next_refresh();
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

    uint64_t frames() const { return frames_; }

    // The newest frame, unless a refresh has drawn it already.
    void draw_kept_frame() {
        if (!kept_waiting_) return;
        kept_waiting_ = false;
        show_at_once(kept_pixels_.data(), width_, kept_palette_);
        note_drawn();
    }

private:
    // The canvas drawn at the scale the page asks, the picture enlarged into
    // it nearest-neighbour, and the kept frame shown again at once at the new
    // size (a resize clears the canvas). Drawing on the processor (no WebGL:
    // the window surface, no renderer) would cost a core at twice the size,
    // so there the canvas keeps the game's own size.
    void follow_canvas_scale() {
        SDL_Window* window = SDL_GetWindowFromID(window_id_);
        if (window == nullptr || wanted_canvas_scale == canvas_scale_ || SDL_GetRenderer(window) == nullptr) return;
        canvas_scale_ = wanted_canvas_scale;
        SDL_SetWindowSize(window, width_ * canvas_scale_, height_ * canvas_scale_);
        if (!kept_pixels_.empty()) show_at_once(kept_pixels_.data(), width_, kept_palette_);
    }

    void keep_frame(const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
        kept_pixels_.resize(static_cast<size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y) {
            std::memcpy(kept_pixels_.data() + static_cast<size_t>(y) * width_,
                        pixels + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(width_));
        }
        std::memcpy(kept_palette_, palette, sizeof kept_palette_);
        kept_waiting_ = true;
    }

    // SDL's swap would hand the browser a turn after the drawing (a timer
    // each frame); the refresh the frame waited for is that turn already.
    void show_at_once(const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
        sdl_->show_palette(pixels, pitch, palette);
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "1");
    }

    std::unique_ptr<Platform> sdl_;
    uint32_t held_ms_ = 0;  // paused time so far
    bool pausing_ = false;
    uint32_t paused_at_ = 0;  // the game's tick when the pause began
    uint64_t frames_ = 0;     // frames the game made, drawn or not
    uint64_t calls_ = 0;      // passes of the main loop
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> kept_pixels_;  // the newest frame the game made
    PaletteEntry kept_palette_[256] = {};
    bool kept_waiting_ = false;  // and no refresh has drawn it yet
    Uint32 window_id_ = 0;
    int canvas_scale_ = 1;  // the canvas's now
};

}  // namespace

std::unique_ptr<Platform> make_web_platform() { return std::make_unique<WebPlatform>(); }

uint64_t game_frames() { return current_platform == nullptr ? 0 : current_platform->frames(); }

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_set_hidden(int hidden) { page_hidden = hidden != 0; }

// The page's refresh, when the game went on without waiting for it.
EMSCRIPTEN_KEEPALIVE void web_draw_kept_frame() {
    if (current_platform != nullptr) current_platform->draw_kept_frame();
}

// Tests: keep the digest of every frame from now on, and read it as 16 hex digits.
EMSCRIPTEN_KEEPALIVE void web_keep_frame_digest() { frame_digest = FrameDigest{true}; }
EMSCRIPTEN_KEEPALIVE const char* web_frame_digest() {
    static char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(frame_digest.value));
    return text;
}

// The page's layout asks 2 at most; 4 (2560 x 1920) every browser's canvas can take.
EMSCRIPTEN_KEEPALIVE void web_set_canvas_scale(int scale) { wanted_canvas_scale = std::clamp(scale, 1, 4); }

EMSCRIPTEN_KEEPALIVE void web_hold_key(int code, int held) {
    if (code > 0 && code < 256) page_held_keys[code] = held != 0 ? 0x80 : 0;
}

// For the page's key choice, which waits for a key while the game is paused.
EMSCRIPTEN_KEEPALIVE int web_keyboard_key_down() {
    return current_platform == nullptr ? 0 : current_platform->keyboard_key_down();
}
}
