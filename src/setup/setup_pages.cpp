/*
 * Holds the state and wording behind the setup window's pages, apart from any toolkit.
 * open_setup_pages loads both files and keeps two copies: what the files hold and, for the
 * bindings, a working copy that key and controller presses change. The Display page's values are
 * read back through read_shown_options, and save_pages compares both with the loaded state to save
 * only what differs. Functions that change something return the status line to show for it.
 */
#include "setup/setup_pages.h"

#include <algorithm>
#include <iterator>

#include "formats/settings_layout.h"
#include "input/input.h"
#include "setup/setup_choices.h"

SetupPages open_setup_pages(const SetupFiles& files) {
    SetupPages pages;
    pages.files = files;
    pages.load = load_bindings(files.settings);
    // The working copy that the pages edit; pages.load.bindings stays as loaded, for save_pages to
    // compare with.
    pages.bindings = pages.load.bindings;
    pages.notices = bindings_problem(files.settings, pages.load);
    if (!pages.notices.empty()) {
        pages.notices += ". OK can save the keys only into a whole " + std::to_string(settings_file_size) + "-byte file.";
    }
    for (const std::string& problem : load_options(files.options, pages.loaded_options).problems) {
        // Each further problem goes on a line of its own, with no leading line break when it is
        // the first.
        pages.notices += (pages.notices.empty() ? "" : "\n") + problem;
    }
    return pages;
}

// ---- Keyboard ----

std::string keyboard_hint() { return "Change, then press a key. Escape ends the game, F3 and F4 change the volume."; }

std::string key_row_text(const Bindings& bindings, int action) {
    const std::string twice = also_bound_key(bindings, action);
    return key_text(bindings.key[action]) + (twice.empty() ? "" : "   (also bound to " + twice + ")");
}

namespace {

// Names the current binding, so it must be built before that binding is changed.
std::string escape_keeps(const Bindings& bindings, int action) {
    return "(Escape keeps " + key_text(bindings.key[action]) + ").";
}

}  // namespace

std::string key_waiting_text(const Bindings& bindings, int action) {
    return std::string("Press the key for ") + action_names[action].id + " " + escape_keeps(bindings, action);
}

// The false is harmless to the answer: the flag affects the screenshot keys alone, and Escape has
// its own reason.
std::string key_kept_text(const Bindings& bindings, int action) {
    return std::string(action_names[action].id) + " stays on " + key_text(bindings.key[action]) +
           " (Escape cannot be bound: " + reserved_key_reason(key_escape, false) + ").";
}

// Both refusals return before the assignment, so the old binding stays and the text asks for
// another key. The caller learns from `bound` whether the wait is over.
KeyTaken take_key(Bindings& bindings, int action, const KeyName* key, bool screenshot_key) {
    if (key == nullptr) {
        return {false, "That key has no code the game can read; press another " + escape_keeps(bindings, action)};
    }
    if (const std::string reason = reserved_key_reason(key->code, screenshot_key); !reason.empty()) {
        return {false, std::string(key->label) + " cannot be bound: " + reason + ". Press another " +
                           escape_keeps(bindings, action)};
    }
    bindings.key[action] = key->code;
    return {true, std::string(action_names[action].id) + " is now " + key->label + "."};
}

std::string choose_laptop_keys(Bindings& bindings, PortOptions& options) {
    apply_laptop_keys(bindings);
    apply_laptop_options(options);
    // The keys are spelled out here by hand; a change to the table in apply_laptop_keys needs the
    // same change in this text.
    return "Laptop keys: fire Z, jump X, action2 C, action3 V, the cursor keys; the volume bar on.";
}

// Copies the keys alone, so controller choices survive. The command line's "defaults" preset
// replaces both.
std::string choose_default_keys(Bindings& bindings) {
    const Bindings defaults = default_bindings();
    std::copy(std::begin(defaults.key), std::end(defaults.key), bindings.key);
    return "The game's own keys: fire keypad 1, jump keypad 2, the cursor keys.";
}

// ---- Controller ----

std::string joy_choice_text(uint32_t code) {
    if (code < 32) {
        const std::string name = controller_button_name(static_cast<int>(code));
        return "Button " + std::to_string(code) + (name.empty() ? "" : " (" + name + ")");
    }
    // Must keep the order of joy_stick_codes, whose index picks the text.
    const char* const sticks[4] = {"Stick up", "Stick down", "Stick left", "Stick right"};
    for (int i = 0; i < 4; ++i) {
        if (code == joy_stick_codes[i]) return sticks[i];
    }
    return joy_text(code);
}

// 36 codes: entries 0 to 31 equal their index, entries 32 to 35 are the stick codes 41 to 44.
// held_joy_code searches in this order too.
std::vector<uint32_t> joy_choices() {
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code < 32; ++code) codes.push_back(code);
    codes.insert(codes.end(), std::begin(joy_stick_codes), std::end(joy_stick_codes));
    return codes;
}

std::string joy_shared_text(const Bindings& bindings, int action) {
    const std::string twice = also_bound_joy(bindings, action);
    return twice.empty() ? "" : std::string(action_names[action].id) + " shares its code with " + twice + ".";
}

std::string joy_unreadable_text() { return "The controller cannot be read here; choose from the lists."; }
std::string joy_none_connected_text() { return "No controller is connected: choose from the lists, or plug one in."; }
std::string joy_connected_text(const std::string& name) {
    return "Controller: " + name + ". " + press_joy_button + ", then press a button or push the stick.";
}
std::string joy_waiting_text(int action) {
    return std::string("Press a button or push the stick for ") + action_names[action].id + " (Escape stops waiting).";
}
std::string joy_stopped_text() { return "No longer waiting for the controller."; }
std::string joy_bound_text(int action, uint32_t code) {
    return std::string(action_names[action].id) + " is now " + joy_choice_text(code) + ".";
}

std::string choose_default_joy(Bindings& bindings) {
    const Bindings defaults = default_bindings();
    std::copy(std::begin(defaults.joy), std::end(defaults.joy), bindings.joy);
    return "The game's own controller codes: buttons 0 to 3, then the stick.";
}

namespace {

// The first code that holds its action as the game reads the controller, or -1.
int held_joy_code(const JoystickState& state) {
    // Buttons come before stick directions and low numbers first, so with button 3 and the stick
    // both held, button 3 is the answer.
    for (uint32_t code : joy_choices()) {
        if (joystick_contribution(state, code) != 0) return static_cast<int>(code);
    }
    return -1;
}

}  // namespace

// Meant to be called repeatedly, with `wait` carrying the state between looks. If button 0 is
// still down when a wait begins with `released` false, it is ignored; once a look finds nothing
// held, `released` becomes true, and the next code held, say button 2, is bound.
ControllerLook look_at_controller(JoystickWatch& watch, ControllerWait& wait, Bindings& bindings) {
    ControllerLook look;
    JoystickState state;
    const bool attached = read_joystick_watch(watch, state);
    const std::string name = attached ? joystick_watch_name(watch) : "";
    // A waiting prompt is not overwritten. The shown name stays old meanwhile, so a controller
    // plugged in or removed during the wait is announced after it. The initial "?" differs from
    // the empty name, so a first look without a controller also reports.
    if (name != wait.shown_name && wait.action < 0) {
        wait.shown_name = name;
        look.status = attached ? joy_connected_text(name) : joy_none_connected_text();
    }
    // Without a controller the wait is left pending and `released` unchanged.
    if (wait.action < 0 || !attached) return look;
    const int code = held_joy_code(state);
    if (code < 0) {
        wait.released = true;
    } else if (wait.released) {
        // The action is copied before the wait is cleared to -1, because it is still needed as an
        // index and for the text. `released` stays true, so a new wait has to start by setting it
        // to false.
        const int action = wait.action;
        wait.action = -1;
        bindings.joy[action] = static_cast<uint32_t>(code);
        look.bound = true;
        look.status = joy_bound_text(action, static_cast<uint32_t>(code));
    }
    return look;
}

// ---- Display ----

int spun_number(const PortOptionRow& row, int before, int value) {
    // A row without a first step of its own starts at its smallest value.
    const int first = row.first_step != 0 ? row.first_step : row.smallest;
    // With a smallest of 100 and no first step, 0 to 1 gives 100 and 100 to 99 gives 0. These two
    // tests must precede the rounding below, which would turn 1 back into 0 and 99 back into 100,
    // so the spin could never leave either value.
    if (before == 0 && value == 1) return first;
    if (before == first && value == first - 1) return 0;
    // Typed values in the gap are rounded: with a smallest of 100, 49 goes to 0 and 50, the
    // midpoint, goes to 100.
    if (value > 0 && value < row.smallest) return value * 2 < row.smallest ? 0 : row.smallest;
    return value;
}

std::string zero_pair_text(const PortOptionRow& row) { return std::string("0 x 0 (default): ") + row.zero_means; }

std::string read_shown_options(const PortOptions& loaded, PortOptions& options,
                               const std::function<std::optional<std::string>(size_t)>& shown) {
    // Starting from the loaded options keeps the values of rows the page has no controls for.
    options = loaded;
    for (size_t i = 0; i < std::size(port_option_table); ++i) {
        const std::optional<std::string> value = shown(i);
        // Stops at the first refused value, leaving `options` with just the earlier rows applied;
        // use it only when the result is "".
        if (value && !set_option(options, port_option_table[i].key, *value)) {
            return std::string(port_option_table[i].key) + " takes " + option_values(port_option_table[i].key) +
                   ", not " + *value;
        }
    }
    return "";
}

// ---- OK ----

std::string save_pages(SetupPages& pages, const PortOptions& shown_options, const std::string& shown_problem) {
    // Tested before any saving, so a refused display value also holds back the key changes.
    if (!shown_problem.empty()) {
        return "Nothing was saved yet: " + shown_problem + ". Correct it and press OK again; every page keeps its changes.";
    }
    const SetupSave save =
        save_setup(pages.bindings != pages.load.bindings ? std::optional(pages.bindings) : std::nullopt,
                   shown_options != pages.loaded_options ? std::optional(shown_options) : std::nullopt, pages.files);
    // What was saved is what the files hold now: OK again saves only the rest.
    if (save.keys_saved) pages.load.bindings = pages.bindings;
    // The two halves are recorded separately, since one file can be saved when the other fails.
    if (save.options_saved) pages.loaded_options = shown_options;
    return save.problem.empty() ? "" : save.problem + ".";
}
