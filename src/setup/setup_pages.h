// What both setup windows (GTK on Linux, the property sheet on Windows) show
// and do on their pages: the titles, the buttons, every status line and
// message, a key or controller press taken for an action, the Display page's
// spin steps, and OK's save. Each window only lays these out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "input/key_names.h"
#include "platform/port/port_option_table.h"
#include "platform/port/port_options.h"
#include "platform/sdl/sdl_joystick_watch.h"
#include "setup/bindings_file.h"
#include "setup/setup_save.h"

inline constexpr const char* setup_window_title = "Wendrix2 Setup";
inline constexpr const char* keyboard_page_title = "Keyboard";
inline constexpr const char* controller_page_title = "Controller";
inline constexpr const char* display_page_title = "Display";
inline constexpr const char* change_key_button = "Change";
inline constexpr const char* press_joy_button = "Press";
inline constexpr const char* laptop_keys_button = "Laptop keys";
inline constexpr const char* defaults_button = "Defaults";

// What the window starts from: both files as they are, and a notice of what
// is wrong with them ("" when nothing is).
struct SetupPages {
    SetupFiles files;
    BindingsLoad load;
    Bindings bindings{};
    PortOptions loaded_options;
    std::string notices;
};
SetupPages open_setup_pages(const SetupFiles& files);

// ---- Keyboard ----
std::string keyboard_hint();
// A binding's row: "Space", with "   (also bound to jump)" when shared.
std::string key_row_text(const Bindings& bindings, int action);
std::string key_waiting_text(const Bindings& bindings, int action);
std::string key_kept_text(const Bindings& bindings, int action);
// A key pressed while `action` waits for one (nullptr: a key without a code
// the game reads): bound unless reserved; the status line says which.
struct KeyTaken {
    bool bound = false;
    std::string status;
};
KeyTaken take_key(Bindings& bindings, int action, const KeyName* key, bool screenshot_key);
// The laptop keys into `bindings`, the volume bar into `options`.
std::string choose_laptop_keys(Bindings& bindings, PortOptions& options);
std::string choose_default_keys(Bindings& bindings);

// ---- Controller ----
// "Button 0 (a)", "Stick up", or the code's text.
std::string joy_choice_text(uint32_t code);
// Every code a list offers: the 32 buttons, then the four stick directions.
std::vector<uint32_t> joy_choices();
std::string joy_shared_text(const Bindings& bindings, int action);  // "" when not shared
std::string joy_unreadable_text();
std::string joy_none_connected_text();
std::string joy_connected_text(const std::string& name);
std::string joy_waiting_text(int action);
std::string joy_stopped_text();
std::string joy_bound_text(int action, uint32_t code);
std::string choose_default_joy(Bindings& bindings);
// The Controller page's wait for a press: the action waiting (-1: none),
// whether nothing was held since the wait began, the controller's name shown.
struct ControllerWait {
    int action = -1;
    bool released = false;
    std::string shown_name = "?";
};
// One look at the controller: a code newly held binds the waiting action.
struct ControllerLook {
    bool bound = false;
    std::string status;  // "" when the status line stays as it is
};
ControllerLook look_at_controller(JoystickWatch& watch, ControllerWait& wait, Bindings& bindings);

// ---- Display ----
// A number row's value after its spin moved from `before` to `value`: from 0
// it steps straight to the row's first step and back; a value below the
// smallest goes to the nearer of 0 and the smallest.
int spun_number(const PortOptionRow& row, int before, int value);
// "0 x 0 (default): ..." under a pair of numbers.
std::string zero_pair_text(const PortOptionRow& row);
// The options as the page shows them, through the same setter as the file:
// `shown(i)` is the value row i's controls show, none where the page has no
// controls for the row. "" or the first value the options file would refuse.
std::string read_shown_options(const PortOptions& loaded, PortOptions& options,
                               const std::function<std::optional<std::string>(size_t)>& shown);

// ---- OK ----
// Saves what differs from the files and takes what was saved as what they
// hold; the message to show, "" when everything is saved and the window closes.
std::string save_pages(SetupPages& pages, const PortOptions& shown_options, const std::string& shown_problem);
