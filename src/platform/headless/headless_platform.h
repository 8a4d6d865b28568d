// A platform without a screen, keyboard or sound card, for tests and the
// headless runner. Its clock stands still until the game sleeps or presents a
// frame, so every run with the same inputs gives the same result.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_audio.h"
#include "platform/platform.h"
#include "platform/port/port_pause.h"

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(uint32_t start_tick = 0);

    bool create_window(const char* title) override;
    // Takes the posted focus and Pause key messages. It never waits: while
    // paused() the caller makes no run_scene calls, and no time passes.
    bool drain_messages() override;
    void hide_cursor() override { cursor_hidden = true; }

    uint32_t tick_count() override { return tick_; }
    void sleep_ms(uint32_t ms) override;

    bool open_screen(int width, int height) override;
    void present(const uint8_t* pixels, int pitch, const PaletteEntry* palette) override;
    void show_palette(const uint8_t* pixels, int pitch, const PaletteEntry* palette) override;
    void close_screen() override { screen_open = false; }

    bool open_keyboard() override { return !keyboard_fails && (keyboard_open = true); }
    KeyboardRead read_keyboard(uint8_t keys[256]) override;
    void close_keyboard() override { keyboard_open = false; }

    bool open_joystick() override { return joystick_attached && (joystick_open = true); }
    bool read_joystick(JoystickState& state) override;
    void close_joystick() override { joystick_open = false; }

    AudioPlatform& audio() override { return audio_; }
    HeadlessAudio& headless_audio() { return audio_; }

    // Advances the clock by whole milliseconds, as time passing outside the game.
    void advance(uint32_t ms) { sleep_ms(ms); }
    // Holds exactly the given scan codes down from now on.
    void hold_keys(std::initializer_list<int> codes);
    void release_all_keys() { keys.fill(0); }

    // Window messages, as the port's options say they act.
    void post_focus(bool focused);
    void post_pause_key();
    bool paused() const { return is_paused(pause_); }

    // Scripted input and failures.
    std::array<uint8_t, 256> keys{};
    KeyboardRead keyboard_result = KeyboardRead::ok;
    bool keyboard_fails = false;
    bool window_fails = false;
    bool screen_fails = false;
    bool joystick_attached = false;
    JoystickState joystick;
    bool quit_posted = false;
    PortOptions options;  // focus_loss and pause_key have a meaning here

    // What the game did.
    std::string window_title;
    bool window_created = false;
    bool cursor_hidden = false;
    bool screen_open = false;
    bool keyboard_open = false;
    bool joystick_open = false;
    uint64_t presents = 0;
    uint64_t palette_changes = 0;  // show_palette calls: colours changed without a flip
    uint64_t sleeps = 0;
    uint64_t slept_ms = 0;
    std::vector<uint8_t> shown_pixels;          // the front surface as shown last, 640 x 480
    std::array<PaletteEntry, 256> shown_palette{};  // the colours shown now
    int screen_width = 0;
    int screen_height = 0;

private:
    void pass_time(uint64_t units);
    void show(const uint8_t* pixels, int pitch, const PaletteEntry* palette);

    uint32_t tick_;
    uint32_t start_tick_;
    uint64_t elapsed_ = 0;       // in sixtieths of a millisecond
    uint64_t last_present_ = 0;
    bool presented_once_ = false;
    PauseState pause_;
    HeadlessAudio audio_;
};
