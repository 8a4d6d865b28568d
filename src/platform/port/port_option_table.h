// Every port option, one row each: its key in the options file, the field it
// sets, the values it takes, the comment the file gives it, its flag and help
// lines, and how the setup tool's Display page shows it. The file's reader
// and writer, the flags and --help, and the setup tool's --set, --show and
// Display page are all made from these rows; an option's default is its
// field's initial value in PortOptions. Adding an option is one row here and
// its field.
#pragma once

#include <span>
#include <string>
#include <type_traits>

#include "platform/port/port_options.h"

// A name one of an option's values goes by.
struct OptionChoice {
    const char* name;                 // in the file and after a flag's "=": "sharp"
    int value;                        // the field's value
    const char* setup_text = nullptr; // its radio button or list entry on the Display page
    const char* flag = nullptr;       // a flag of its own that picks it: "--window"
    const char* flag_help = nullptr;  // that flag's --help line
};

enum class OptionKind {
    choice,   // one of named values; two are radio buttons, more a list
    on_off,   // "on" or "off"; a check button
    number,   // a whole number in a range, or 0; a spin button
};

struct PortOptionRow {
    const char* key;
    int (*get)(const PortOptions&);
    void (*put)(PortOptions&, int);
    OptionKind kind;
    std::span<const OptionChoice> choices = {};  // choice and on_off
    int smallest = 0;                        // number: 0, or smallest..largest
    int largest = 0;
    const char* comment = "";     // above the key in a newly written file
    const char* flag = nullptr;   // "--scale": "--scale=VALUE" sets the option
    const char* flag_value = nullptr;  // in --help after the "=", when not the values ("MODE")
    const char* help = nullptr;   // the flag's --help text, lines apart by '\n'
    // A number given with the next row's as AxB: one flag, one Display row.
    bool pairs_with_next = false;
    const char* setup_title = nullptr;  // the Display page's row title; none: not shown there
    const char* setup_text = nullptr;   // on_off: the check button
    const char* zero_means = nullptr;   // number: what 0 stands for
};

template <auto field>
int read_field(const PortOptions& options) {
    return static_cast<int>(options.*field);
}
template <auto field>
void write_field(PortOptions& options, int value) {
    options.*field = static_cast<std::remove_cvref_t<decltype(options.*field)>>(value);
}

inline constexpr OptionChoice display_choices[] = {
    {"fullscreen", static_cast<int>(DisplayMode::fullscreen), "Full screen (default)", "--fullscreen",
     "show the game full screen (default)"},
    {"window", static_cast<int>(DisplayMode::window), "In a window", "--window",
     "show the game in a window; Alt+Enter switches while it runs"},
};
inline constexpr OptionChoice scale_choices[] = {
    {"sharp", static_cast<int>(ScaleMode::sharp), "Sharp: whole pixels, then smoothed (default)"},
    {"integer", static_cast<int>(ScaleMode::integer), "Integer: whole multiples only"},
    {"nearest", static_cast<int>(ScaleMode::nearest), "Nearest: plain stretch"},
};
inline constexpr OptionChoice focus_loss_choices[] = {
    {"quit", static_cast<int>(FocusLoss::quit), "Quit, as the original (default)"},
    {"pause", static_cast<int>(FocusLoss::pause), "Pause"},
};
inline constexpr OptionChoice on_off_choices[] = {{"on", 1}, {"off", 0}};

inline constexpr PortOptionRow port_option_table[] = {
    {.key = "display",
     .get = read_field<&PortOptions::display>,
     .put = write_field<&PortOptions::display>,
     .kind = OptionKind::choice,
     .choices = display_choices,
     .comment = "fullscreen or window (Alt+Enter switches while the game runs)",
     .setup_title = "Show the game"},
    {.key = "window_width",
     .get = read_field<&PortOptions::window_width>,
     .put = write_field<&PortOptions::window_width>,
     .kind = OptionKind::number,
     .smallest = smallest_window_side,
     .largest = largest_window_side,
     .comment = "window size in pixels; 0 and 0: the largest whole multiple of 640 x 480 that fits",
     .flag = "--window-size",
     .flag_value = "WxH",
     .help = "the window's size (default: the largest whole multiple\nof 640x480 that fits the desktop)",
     .pairs_with_next = true,
     .setup_title = "Window size",
     .zero_means = "the largest whole multiple of 640 x 480"},
    {.key = "window_height",
     .get = read_field<&PortOptions::window_height>,
     .put = write_field<&PortOptions::window_height>,
     .kind = OptionKind::number,
     .smallest = smallest_window_side,
     .largest = largest_window_side,
     .comment = "kept here when the window is resized"},
    {.key = "scale",
     .get = read_field<&PortOptions::scale>,
     .put = write_field<&PortOptions::scale>,
     .kind = OptionKind::choice,
     .choices = scale_choices,
     .comment = "sharp: whole pixels, then smoothed; integer: whole multiples only; nearest: plain stretch",
     .flag = "--scale",
     .flag_value = "MODE",
     .help = "sharp (default): whole pixels, then smoothed to the size;\n"
             "integer: whole multiples only, black borders;\n"
             "nearest: plain stretch. Where the only renderer draws\n"
             "on the processor (no GPU driver), the picture is\n"
             "enlarged on the processor instead, and sharp is\n"
             "shown as integer there",
     .setup_title = "Scaling"},
    {.key = "focus_loss",
     .get = read_field<&PortOptions::focus_loss>,
     .put = write_field<&PortOptions::focus_loss>,
     .kind = OptionKind::choice,
     .choices = focus_loss_choices,
     .comment = "quit (as the original) or pause when another program takes the focus",
     .flag = "--focus-loss",
     .help = "what losing the focus does (default: quit)",
     .setup_title = "When another program takes the focus"},
    {.key = "pause_key",
     .get = read_field<&PortOptions::pause_key>,
     .put = write_field<&PortOptions::pause_key>,
     .kind = OptionKind::on_off,
     .choices = on_off_choices,
     .comment = "on: the Pause key freezes the game until pressed again",
     .flag = "--pause-key",
     .help = "the Pause key freezes and resumes the game (default: on)",
     .setup_title = "Pause key",
     .setup_text = "The Pause key pauses the game (default: on)"},
    {.key = "vsync",
     .get = read_field<&PortOptions::vsync>,
     .put = write_field<&PortOptions::vsync>,
     .kind = OptionKind::on_off,
     .choices = on_off_choices,
     .comment = "on: flips wait for the monitor's refresh (still never more than 60 a second)",
     .flag = "--vsync",
     .help = "wait for the monitor's refresh when flipping (default: off)",
     .setup_title = "Vsync",
     .setup_text = "Wait for the monitor's refresh (default: off)"},
};

// The row of a key, or none.
const PortOptionRow* option_row(std::string_view key);
// "64..16384": the range of a number row, without the 0 it also takes.
std::string number_range(const PortOptionRow& row);
