/*
 * Translates between the codes in the bindings and the names people type or read, for both keys
 * and controller. Lookups by name return nothing for an unknown name, while the functions from
 * code to text answer for any code. The laptop preset and the rule for keys that cannot be bound
 * are here too, so the command line and the window pages share them. Arrays of eight follow the
 * order of action_names.
 */
#include "setup/setup_choices.h"

#include <cctype>

#include "input/input.h"
#include "input/key_names.h"

namespace {

// The casts matter: tolower is undefined for negative char values other than EOF.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Same order as joy_stick_codes, so one index serves both: "UP" at 0 goes with 41, "RIGHT" at 3
// with 44.
constexpr const char* stick_names[4] = {"UP", "DOWN", "LEFT", "RIGHT"};

// Works on either array of Bindings. If fire and jump hold the same code, asking for fire gives
// "jump"; a code used once gives "".
template <typename Codes>
std::string others_with_code(const Codes& codes, int action) {
    std::string others;
    for (int i = 0; i < 8; ++i) {
        if (i == action || codes[i] != codes[action]) continue;
        if (!others.empty()) others += ", ";
        others += action_names[i].id;
    }
    return others;
}

}  // namespace

std::optional<int> action_of_name(std::string_view name) {
    for (int i = 0; i < 8; ++i) {
        if (same_ignoring_case(name, action_names[i].id)) return i;
    }
    return std::nullopt;
}

void apply_laptop_keys(Bindings& bindings) {
    // In the order of action_names: 0x2C goes to fire at index 0, 0xCB to left at index 6.
    constexpr uint32_t laptop_keys[8] = {0x2C, 0x2D, 0x2E, 0x2F, 0xC8, 0xD0, 0xCB, 0xCD};
    std::copy(std::begin(laptop_keys), std::end(laptop_keys), bindings.key);
}

void apply_laptop_options(PortOptions& options) { options.volume_overlay = true; }

std::string key_text(uint32_t code) {
    if (const KeyName* key = key_of_code(code)) return key->label;
    return "none (code " + std::to_string(code) + ")";
}

// An empty result means the key may be bound. With screenshot_key off, F12 and SYSRQ pass the
// first loop and are judged by the remaining tests alone.
std::string reserved_key_reason(uint32_t code, bool screenshot_key) {
    for (const char* name : {"F12", "SYSRQ"}) {
        const KeyName* key = key_of_name(name);
        if (screenshot_key && key != nullptr && code == key->code) {
            return std::string(key->label) + " saves a screenshot (screenshot_key = off frees it)";
        }
    }
    if (code == key_escape) return "Escape ends the game";
    if (code == key_volume_up) return "F3 turns the game's volume up";
    if (code == key_volume_down) return "F4 turns the game's volume down";
    if (const KeyName* pause = key_of_name("PAUSE"); pause != nullptr && code == pause->code) {
        return "Pause pauses the game";
    }
    return "";
}

std::optional<uint32_t> key_code_of_name(std::string_view name) {
    if (const KeyName* key = key_of_name(name)) return key->code;
    return std::nullopt;
}

// For example 5 gives "B5", 43 gives "LEFT" and 35 gives "none (code 35)".
std::string joy_text(uint32_t code) {
    if (code < 32) return std::string("B").append(std::to_string(code));
    for (int i = 0; i < 4; ++i) {
        if (code == joy_stick_codes[i]) return stick_names[i];
    }
    return "none (code " + std::to_string(code) + ")";
}

// Accepts what joy_text prints for a usable code, in either case.
std::optional<uint32_t> joy_code_of_name(std::string_view name) {
    for (int i = 0; i < 4; ++i) {
        if (same_ignoring_case(name, stick_names[i])) return joy_stick_codes[i];
    }
    if (name.size() < 2 || name.size() > 3 || std::toupper(static_cast<unsigned char>(name[0])) != 'B') {
        return std::nullopt;
    }
    // At most two digits get here, so the number cannot pass 99. "B31" gives 3 * 10 + 1 = 31 and
    // is accepted; "B32" is refused by the final range test.
    uint32_t number = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    if (name.size() == 3 && name[1] == '0') return std::nullopt;  // "B05"
    return number < 32 ? std::optional<uint32_t>(number) : std::nullopt;
}

std::string also_bound_key(const Bindings& bindings, int action) { return others_with_code(bindings.key, action); }
std::string also_bound_joy(const Bindings& bindings, int action) { return others_with_code(bindings.joy, action); }
