// What the setup tool offers: the eight actions by name, the laptop keys and
// joystick codes as text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "setup/bindings_file.h"

struct ActionName {
    const char* id;     // on the command line: "fire", "action2", ...
    const char* title;  // in the window: "Fire", "Action 2", ...
    const char* role;   // what the game does with it
};
inline constexpr std::array<ActionName, 8> action_names = {{
    {"fire", "Fire", "fire; start a game; confirm"},
    {"jump", "Jump", "jump"},
    {"action2", "Action 2", "not read by the game"},
    {"action3", "Action 3", "not read by the game"},
    {"up", "Up", "not read by the game"},
    {"down", "Down", "not read by the game"},
    {"left", "Left", "run left; choose"},
    {"right", "Right", "run right; choose"},
}};

// The action of a name, ignoring case ("Fire", "action2").
std::optional<int> action_of_name(std::string_view name);

// Keys every laptop has: fire Z, jump X, action 2 C, action 3 V, the
// directions on the cursor keys. Joystick bindings are left as they are.
void apply_laptop_keys(Bindings& bindings);

// A key binding as a person reads it: "Space", or "none (code 84)".
std::string key_text(uint32_t code);
// The scan code of a key name of the shared table, or none.
std::optional<uint32_t> key_code_of_name(std::string_view name);

// Joystick codes: buttons 0-31 are "B0".."B31", the stick directions 41-44
// are "UP", "DOWN", "LEFT", "RIGHT"; any other code holds nothing.
inline constexpr uint32_t joy_stick_codes[4] = {41, 42, 43, 44};
std::string joy_text(uint32_t code);
std::optional<uint32_t> joy_code_of_name(std::string_view name);

// The other actions bound to the same key or joystick code, as "fire, jump".
std::string also_bound_key(const Bindings& bindings, int action);
std::string also_bound_joy(const Bindings& bindings, int action);
