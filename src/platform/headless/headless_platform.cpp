/*
 * Keeps a simulated clock, which sleep_ms and present advance through pass_time without really
 * waiting, and records what is shown. Focus changes and the pause key alter pause_, which
 * drain_messages then carries over to the audio and the quit flag.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cstring>

namespace {
// The clock counts sixtieths of a millisecond, so that both a millisecond
// and the real screen's 1/60 s between two frames are whole numbers of it.
constexpr uint64_t units_per_ms = 60;
// 1/60 s is 16.67 ms, times 60 units.
constexpr uint64_t frame_period = 1000;
}  // namespace

HeadlessPlatform::HeadlessPlatform(uint32_t start_tick) : tick_(start_tick), start_tick_(start_tick) {
    // Audio events read the simulated time through this pointer.
    audio_.clock_ms = &tick_;
}

bool HeadlessPlatform::create_window(const char* title) {
    if (window_fails) return false;
    window_title = title;
    window_created = true;
    focus_gained(pause_);
    return true;
}

bool HeadlessPlatform::drain_messages() {
    // Latched, so later calls still return false even if pause_.quit is cleared.
    if (pause_.quit) quit_posted = true;
    audio_.pause_output(paused());
    return !quit_posted;
}

void HeadlessPlatform::post_focus(bool focused) {
    if (focused) {
        focus_gained(pause_);
    } else {
        focus_lost(pause_, options);
    }
}

void HeadlessPlatform::post_pause_key() { pause_key_pressed(pause_, options); }

void HeadlessPlatform::pass_time(uint64_t units) {
    elapsed_ += units;
    // Derived from the total, so fractions of a millisecond are not lost: three frames of 1000
    // units reach 16, 33 and 50 ms.
    tick_ = start_tick_ + static_cast<uint32_t>(elapsed_ / units_per_ms);
}

void HeadlessPlatform::sleep_ms(uint32_t ms) {
    ++sleeps;
    slept_ms += ms;
    pass_time(ms * units_per_ms);
}

bool HeadlessPlatform::open_screen(int width, int height) {
    if (screen_fails) return false;
    screen_open = true;
    screen_width = width;
    screen_height = height;
    shown_pixels.assign(static_cast<size_t>(width) * height, 0);
    return true;
}

void HeadlessPlatform::show(const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    for (int y = 0; y < screen_height; ++y) {
        // shown_pixels has no padding between rows, so each row is copied separately.
        std::memcpy(shown_pixels.data() + static_cast<size_t>(y) * screen_width,
                    pixels + static_cast<size_t>(y) * pitch, static_cast<size_t>(screen_width));
    }
    std::copy(palette, palette + 256, shown_palette.begin());
}

void HeadlessPlatform::present(const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    // Completes the frame period: a present 400 units after the last one adds 600. The first
    // present, or a late one, adds nothing.
    if (presented_once_ && elapsed_ < last_present_ + frame_period) pass_time(last_present_ + frame_period - elapsed_);
    presented_once_ = true;
    last_present_ = elapsed_;
    ++presents;
    show(pixels, pitch, palette);
}

void HeadlessPlatform::show_palette(const uint8_t* pixels, int pitch, const PaletteEntry* palette) {
    ++palette_changes;
    show(pixels, pitch, palette);
}

KeyboardRead HeadlessPlatform::read_keyboard(uint8_t out[256]) {
    // out is left untouched unless the read succeeds.
    if (keyboard_result == KeyboardRead::ok) std::memcpy(out, keys.data(), 256);
    return keyboard_result;
}

bool HeadlessPlatform::read_joystick(JoystickState& state) {
    if (!joystick_attached) return false;
    state = joystick;
    return true;
}

void HeadlessPlatform::hold_keys(std::initializer_list<int> codes) {
    keys.fill(0);
    // The cast keeps the low eight bits, so the index stays within 0 to 255.
    for (int code : codes) keys[static_cast<uint8_t>(code)] = 0x80;
}
