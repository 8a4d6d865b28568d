#include "platform/port/port_options.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

struct OptionKey {
    const char* name;
    const char* comment;
    const char* values;
};

constexpr OptionKey option_keys[] = {
    {"display", "fullscreen or window (Alt+Enter switches while the game runs)", "fullscreen|window"},
    {"window_width", "window size in pixels; 0 and 0: the largest whole multiple of 640 x 480 that fits",
     "0 or 64..16384"},
    {"window_height", "kept here when the window is resized", "0 or 64..16384"},
    {"scale", "sharp: whole pixels, then smoothed; integer: whole multiples only; nearest: plain stretch",
     "sharp|integer|nearest"},
    {"focus_loss", "quit (as the original) or pause when another program takes the focus", "quit|pause"},
    {"pause_key", "on: the Pause key freezes the game until pressed again", "on|off"},
    {"vsync", "on: flips wait for the monitor's refresh (still never more than 60 a second)", "on|off"},
};

const OptionKey* find_key(std::string_view key) {
    for (const OptionKey& k : option_keys) {
        if (key == k.name) return &k;
    }
    return nullptr;
}

std::string_view trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The names a key's values go by.
template <typename T>
struct Choice {
    const char* name;
    T value;
};
constexpr Choice<DisplayMode> display_choices[] = {{"fullscreen", DisplayMode::fullscreen},
                                                   {"window", DisplayMode::window}};
constexpr Choice<ScaleMode> scale_choices[] = {
    {"sharp", ScaleMode::sharp}, {"integer", ScaleMode::integer}, {"nearest", ScaleMode::nearest}};
constexpr Choice<FocusLoss> focus_loss_choices[] = {{"quit", FocusLoss::quit}, {"pause", FocusLoss::pause}};
constexpr Choice<bool> switch_choices[] = {{"on", true}, {"off", false}};

template <typename T, size_t count>
bool parse_choice(std::string_view value, const Choice<T> (&choices)[count], T& out) {
    for (const Choice<T>& choice : choices) {
        if (value != choice.name) continue;
        out = choice.value;
        return true;
    }
    return false;
}

template <typename T, size_t count>
std::string name_of(const Choice<T> (&choices)[count], T value) {
    for (const Choice<T>& choice : choices) {
        if (choice.value == value) return choice.name;
    }
    return choices[0].name;
}

bool parse_window_side(std::string_view value, int& out) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || end != value.data() + value.size()) return false;
    if (number != 0 && (number < smallest_window_side || number > largest_window_side)) return false;
    out = number;
    return true;
}

// One "key = value" line taken apart; false for a comment or blank line.
struct KeyLine {
    std::string_view key;
    std::string_view value;
    bool well_formed = false;
};
bool split_line(std::string_view line, KeyLine& out) {
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == '#') return false;
    const size_t equals = text.find('=');
    out.well_formed = equals != std::string_view::npos;
    out.key = trim(text.substr(0, equals));
    out.value = out.well_formed ? trim(text.substr(equals + 1)) : std::string_view{};
    return true;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

bool read_file(const std::string& path, std::string& text) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return !file.bad();
}

}  // namespace

bool is_option_key(std::string_view key) { return find_key(key) != nullptr; }

std::string option_values(std::string_view key) {
    const OptionKey* k = find_key(key);
    return k != nullptr ? k->values : "";
}

bool set_option(PortOptions& options, std::string_view key, std::string_view value) {
    if (key == "display") return parse_choice(value, display_choices, options.display);
    if (key == "window_width") return parse_window_side(value, options.window_width);
    if (key == "window_height") return parse_window_side(value, options.window_height);
    if (key == "scale") return parse_choice(value, scale_choices, options.scale);
    if (key == "focus_loss") return parse_choice(value, focus_loss_choices, options.focus_loss);
    if (key == "pause_key") return parse_choice(value, switch_choices, options.pause_key);
    if (key == "vsync") return parse_choice(value, switch_choices, options.vsync);
    return false;
}

std::string option_text(const PortOptions& options, std::string_view key) {
    if (key == "display") return name_of(display_choices, options.display);
    if (key == "window_width") return std::to_string(options.window_width);
    if (key == "window_height") return std::to_string(options.window_height);
    if (key == "scale") return name_of(scale_choices, options.scale);
    if (key == "focus_loss") return name_of(focus_loss_choices, options.focus_loss);
    if (key == "pause_key") return name_of(switch_choices, options.pause_key);
    if (key == "vsync") return name_of(switch_choices, options.vsync);
    return "";
}

std::vector<std::string> parse_options(std::string_view text, const std::string& file_name, PortOptions& options) {
    std::vector<std::string> problems;
    int number = 0;
    for (const std::string_view line : split_lines(text)) {
        ++number;
        KeyLine parts;
        if (!split_line(line, parts)) continue;
        const std::string where = file_name + ":" + std::to_string(number) + ": ";
        if (!parts.well_formed) {
            problems.push_back(where + "not a 'key = value' line: '" + std::string(parts.key) + "'");
        } else if (!is_option_key(parts.key)) {
            problems.push_back(where + "unknown key '" + std::string(parts.key) + "'");
        } else if (!set_option(options, parts.key, parts.value)) {
            problems.push_back(where + "bad value '" + std::string(parts.value) + "' for key '" +
                               std::string(parts.key) + "' (" + option_values(parts.key) +
                               "); the default is used");
        }
    }
    return problems;
}

OptionsLoad load_options(const std::string& path, PortOptions& options) {
    OptionsLoad load;
    std::error_code error;
    load.exists = std::filesystem::exists(path, error);
    if (!load.exists) return load;
    std::string text;
    if (!read_file(path, text)) {
        load.problems.push_back(path + ": cannot be read; the defaults are used");
        return load;
    }
    load.problems = parse_options(text, path, options);
    return load;
}

std::string options_text(std::string_view old_text, const PortOptions& options) {
    std::string text;
    bool written[std::size(option_keys)] = {};
    for (const std::string_view line : split_lines(old_text)) {
        KeyLine parts;
        const OptionKey* key = split_line(line, parts) && parts.well_formed ? find_key(parts.key) : nullptr;
        if (key != nullptr) {
            written[key - option_keys] = true;
            PortOptions as_written = options;
            const std::string value = option_text(options, key->name);
            // An equal value stays as the user wrote it.
            if (!(set_option(as_written, parts.key, parts.value) &&
                  option_text(as_written, key->name) == value)) {
                text += std::string(key->name) + " = " + value;
                if (!line.empty() && line.back() == '\r') text += '\r';
                text += '\n';
                continue;
            }
        }
        text += line;
        text += '\n';
    }
    // split_lines drops the end of the last line: give it back only where the old text had it.
    if (!old_text.empty() && old_text.back() != '\n') text.pop_back();
    for (size_t i = 0; i < std::size(option_keys); ++i) {
        if (written[i]) continue;
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += std::string("# ") + option_keys[i].comment + "\n";
        text += std::string(option_keys[i].name) + " = " + option_text(options, option_keys[i].name) + "\n";
    }
    return text;
}

std::string save_options(const std::string& path, const PortOptions& options) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::string old_text;
    if (fs::exists(path, error)) {
        if ((fs::status(path, error).permissions() & fs::perms::owner_write) == fs::perms::none) {
            return path + ": read-only, not rewritten";
        }
        if (!read_file(path, old_text)) return path + ": cannot be read, not rewritten";
    }
    std::string text = options_text(old_text, options);
    if (text == old_text && !old_text.empty()) return "";
    if (old_text.empty()) text = "# Wendrix2's port options; the game's own settings are in dat/wdcnf.gxf.\n" + text;
    const std::string new_path = path + ".new";
    {
        std::ofstream file(new_path, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) {
            fs::remove(new_path, error);
            return path + ": cannot be written";
        }
    }
    fs::rename(new_path, path, error);
    if (error) {
        fs::remove(new_path, error);
        return path + ": cannot be written";
    }
    return "";
}
