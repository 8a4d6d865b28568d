// The game's view of the machine: window, clock, screen, keyboard, joystick
// and audio. Three implementations exist: the SDL one for play (platform/sdl),
// the page's, which wraps it (platform/web), and a headless one for tests and
// the headless runner (platform/headless). Nothing outside src/platform/
// includes SDL or FluidSynth.
#pragma once

#include <cstdint>
#include <memory>
#include <string>


struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
};

// Joystick state as the game reads it: axes scaled to -100..100, buttons
// with the high bit set while held.
struct JoystickState {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t buttons[32] = {};
};

enum class KeyboardRead { ok, lost, failed };

class AudioPlatform;  // audio output and music synth, see audio_platform.h

class Platform {
public:
    virtual ~Platform() = default;

    // Window and message queue. drain_messages returns false when the quit
    // message arrived (the window lost the foreground or was closed): the
    // process then ends at once, without the shutdown sequence. While the
    // game is paused (the port's options), it returns only on resuming, and
    // the tick count has not moved across the pause.
    virtual bool create_window(const char* title) = 0;
    // Why create_window failed, when there is more to say than that it did.
    virtual std::string window_problem() const { return {}; }
    virtual bool drain_messages() = 0;
    virtual void hide_cursor() = 0;
    // The keys the eight actions are bound to (scan codes): a key of the
    // platform's own, such as a screenshot key, gives way to a binding.
    virtual void keys_bound(const uint32_t (&codes)[8]) { (void)codes; }
    // The volume keys changed the volume, now `percent` of the way from the
    // quietest to the loudest: a platform may show it.
    virtual void volume_changed(int percent) { (void)percent; }

    // Wrapping millisecond tick count and sleep.
    virtual uint32_t tick_count() = 0;
    virtual void sleep_ms(uint32_t ms) = 0;

    // The 640 x 480 8-bit screen. present shows the given frame through the
    // palette; it never returns sooner than 1/60 s after the previous present,
    // whatever the monitor's refresh rate. show_palette shows the front
    // surface at once with new colours: whatever was drawn into it since the
    // last present reaches the screen too, as it did on the old screen.
    virtual bool open_screen(int width, int height) = 0;
    virtual void present(const uint8_t* pixels, int pitch, const PaletteEntry* palette) = 0;
    virtual void show_palette(const uint8_t* pixels, int pitch, const PaletteEntry* palette) = 0;
    virtual void close_screen() = 0;

    // Keyboard state in DirectInput scan-code numbering: keys[code] has its
    // high bit set while the key is down.
    virtual bool open_keyboard() = 0;
    virtual KeyboardRead read_keyboard(uint8_t keys[256]) = 0;
    virtual void close_keyboard() = 0;

    // One joystick; open_joystick succeeds when one is attached. read_joystick
    // returns false when there is no data this frame.
    virtual bool open_joystick() = 0;
    virtual bool read_joystick(JoystickState& state) = 0;
    virtual void close_joystick() = 0;

    virtual AudioPlatform& audio() = 0;
};
