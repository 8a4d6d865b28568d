// The one table of keyboard keys: the game's scan code (DirectInput
// numbering, as the settings file stores it), the key's USB HID usage (which
// is SDL's scancode), its Linux input event code (an X11 or Wayland hardware
// keycode is this + 8), a short name for scripts and the name a person reads.
// Free of SDL, so the setup tool and the headless runner share it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct KeyName {
    uint8_t code;       // the game's scan code, never 0
    uint16_t usage;     // USB HID keyboard usage = SDL_Scancode
    uint16_t evdev;     // Linux KEY_* code
    const char* id;     // e.g. "NUMPAD1"
    const char* label;  // e.g. "Keypad 1"
};

// Every key that has a scan code, each code, usage and event code once.
std::span<const KeyName> key_names();

// Lookups; nullptr when no key fits.
const KeyName* key_of_code(uint32_t code);
const KeyName* key_of_usage(int usage);
const KeyName* key_of_evdev(int evdev);
// By id or label, ignoring case: "SPACE", "space", "Keypad 1".
const KeyName* key_of_name(std::string_view name);
