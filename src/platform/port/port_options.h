// The port's own options: how the game is shown and what a focus loss or the
// Pause key does. They live in a text file of their own beside the game's
// files ("key = value" lines, "#" comments) and never change the game's logic,
// timing or records. The defaults are the original's behaviour (save `scale`,
// whose default is the sharp enlargement). No SDL here: the setup tool reads
// and writes the same file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class DisplayMode { fullscreen, window };
enum class ScaleMode { sharp, integer, nearest };
enum class FocusLoss { quit, pause };

struct PortOptions {
    DisplayMode display = DisplayMode::fullscreen;
    // 0 x 0: the largest whole multiple of 640 x 480 that fits the desktop.
    int window_width = 0;
    int window_height = 0;
    ScaleMode scale = ScaleMode::sharp;
    FocusLoss focus_loss = FocusLoss::quit;
    bool pause_key = true;
    bool vsync = false;

    bool operator==(const PortOptions&) const = default;
};

inline constexpr const char* options_file_name = "wendrix2.cfg";
// A file past this size is not an options file and is neither read nor
// rewritten.
inline constexpr size_t largest_options_file = 16384;
// A file with more problems than this shows the first ones and a count.
inline constexpr size_t most_problems_shown = 20;
// Window sizes outside this range (other than 0) are refused.
inline constexpr int smallest_window_side = 64;
inline constexpr int largest_window_side = 16384;

// Sets one option from its text value, as the file and the command line give
// it. False (and the option untouched) for an unknown key or a bad value.
bool set_option(PortOptions& options, std::string_view key, std::string_view value);
bool is_option_key(std::string_view key);
// The values a key takes, for messages and help, e.g. "sharp|integer|nearest".
std::string option_values(std::string_view key);
// The option's value as the file writes it.
std::string option_text(const PortOptions& options, std::string_view key);

// Reads the file's text into `options` (which keeps the value of every key not
// given or given badly). A byte order mark and CRLF line ends are taken as
// they come. Returns one line for each problem, naming the file as
// `file_name`, the line number and the key, with the text it quotes cut short
// and its control bytes escaped; past most_problems_shown, a count.
std::vector<std::string> parse_options(std::string_view text, const std::string& file_name, PortOptions& options);

struct OptionsLoad {
    bool exists = false;
    std::vector<std::string> problems;
};
// Reads the file at `path` into `options`; a missing file is no problem.
OptionsLoad load_options(const std::string& path, PortOptions& options);

// The file's text after saving `options` over `old_text`: each key's line
// keeps its place and its comments, only a changed value is rewritten, and
// any key not in the text is added with its one-line comment.
std::string options_text(std::string_view old_text, const PortOptions& options);

// Writes `options` to `path` as options_text says, in one step (a link stays
// a link). Nothing is written when the text would not change; a read-only
// file is never rewritten. Returns the problem with its reason, or "" on
// success.
std::string save_options(const std::string& path, const PortOptions& options);
