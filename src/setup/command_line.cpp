/*
 * Turns the arguments into a list of requested changes, applies them to what both settings files
 * hold and saves the result. One pass over the arguments checks names and values and fills a
 * Change; no file is read until that pass is over. The changes then go in by kind and not in the
 * order typed: presets first, then single bindings or options, so a single choice overrides a
 * preset. Reserved keys are checked last, because the final screenshot_key option decides some of
 * them. The help text is built partly from the option table and the layout constants, so it
 * follows them when they change.
 */
#include "setup/command_line.h"

#include <iomanip>
#include <optional>
#include <sstream>

#include "files/game_directory_note.h"
#include "formats/settings_layout.h"
#include "platform/port/port_option_table.h"
#include "platform/port/port_options.h"
#include "setup/setup_choices.h"
#include "setup/setup_save.h"

namespace {

const char* const help_intro = R"(Usage: wendrix2-setup [OPTION]...
Chooses Wendrix2's keys, controller buttons and display options. Without
options it opens its window; with options it changes what they say and saves,
for scripts and machines without a desktop.
)";
// The raw string opens with a line break, which separates the option list from the game directory
// note printed before it.
const char* const help_before_set = R"(
  --show                 print the bindings and the display options (after
                         the changes the other options make)
  --bind ACTION=KEY      bind a key, e.g. --bind fire=Z, --bind jump=Space
  --bind-joy ACTION=CODE bind a controller button B0-B31 or a stick direction
                         UP, DOWN, LEFT, RIGHT, e.g. --bind-joy jump=B1
  --preset laptop        keys every laptop has: fire Z, jump X, action2 C,
                         action3 V, up/down/left/right the cursor keys;
                         and volume_overlay=on (no volume display there)
  --preset defaults      the game's own keys (fire keypad 1, jump keypad 2,
                         action2 keypad 3, action3 keypad 6, the cursor keys)
                         and controller buttons (B0-B3, the stick)
)";
const char* const help_after_set = R"(  --help                 show this text
  --version              show the version

ACTION is one of fire, jump, action2, action3, up, down, left, right; the
game reads fire, jump, left and right. KEY is a key's name as --show prints
it or its short name (SPACE, NUMPAD1, LEFT, RETURN ...), case ignored.
)";

// The last byte is the file size less one, since offsets count from 0: a 70-byte file ends at byte
// 69.
std::string help_end() {
    return "The keys are saved in bytes " + std::to_string(settings_key_binding_at) + " to " +
           std::to_string(settings_file_size - 1) + " of " + settings_file_path +
           ", which must exist;\nno other byte changes. Exit code: 0 done, 1 a file could not be saved,\n"
           "2 a bad argument.\n";
}

// The --set entry of the help: every display option with its values, wrapped
// in the column of the entries' texts.
std::string set_help() {
    std::string list;
    // Remembers the first number row of a pair until the second is reached; it points into the
    // table itself, so it outlives the loop step that set it.
    const PortOptionRow* pair_start = nullptr;
    for (const PortOptionRow& row : port_option_table) {
        if (!list.empty()) list += ", ";
        list += std::string(row.key) + "=";
        if (row.kind != OptionKind::number) {
            list += option_values(row.key);
        } else if (row.pairs_with_next) {
            // The first of a pair prints a bare N. Its range and the meaning of zero follow once,
            // after the second, as in "a=N, b=N (range; 0 and 0 = meaning)".
            list += "N";
            pair_start = &row;
        } else {
            // For a pair the meaning of zero comes from the first row; a number that stands alone
            // uses its own.
            const PortOptionRow& first = pair_start != nullptr ? *pair_start : row;
            list += "N (" + option_values(row.key) + "; " + (pair_start != nullptr ? "0 and 0" : "0") + " = " +
                    first.zero_means + ")";
            // Without this reset the next single number would be described with the finished
            // pair's meaning.
            pair_start = nullptr;
        }
    }
    constexpr size_t indent = 27;
    // 80 columns less the indent of 27 leave 53 for the words and the spaces between them.
    constexpr size_t width = 80 - indent;
    std::string help = std::string("  --set KEY=VALUE        a display option of ") + options_file_name + ":\n";
    std::string line;
    std::istringstream words(list);
    for (std::string word; words >> word;) {
        // The 1 counts the space before the word. The test for an empty line keeps a word longer
        // than the width from producing a blank line; it stands alone, uncut.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            help += std::string(indent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The loop writes a line only when the next word does not fit, so the last one is still
    // pending here.
    return help + std::string(indent, ' ') + line + "\n";
}

// The changes as text, already checked by the parsing loop. Order is kept within each list, so the
// later of two entries for the same name wins, but order between the lists is lost.
struct Change {
    std::vector<std::pair<std::string, std::string>> binds;
    std::vector<std::pair<std::string, std::string>> joy_binds;
    std::vector<std::string> presets;
    std::vector<std::pair<std::string, std::string>> sets;
    bool show = false;
};

// Splits at the first equals sign, so "a=b=c" gives "a" and "b=c". Both sides must have text; on
// false `out` is left as it was.
bool split_pair(const std::string& text, std::pair<std::string, std::string>& out) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) return false;
    out = {text.substr(0, equals), text.substr(equals + 1)};
    return true;
}

void show(std::ostream& out, const Bindings& bindings, const PortOptions& options, const SetupFiles& files) {
    out << "Keyboard (" << files.settings << "):\n";
    for (int i = 0; i < 8; ++i) {
        const std::string twice = also_bound_key(bindings, i);
        // setw holds for the next item only and is given again for each column, while left stays
        // set on the stream.
        out << "  " << std::left << std::setw(8) << action_names[i].id << " " << std::setw(14)
            << key_text(bindings.key[i]) << " " << action_names[i].role
            << (twice.empty() ? "" : "; also bound to " + twice) << "\n";
    }
    out << "Controller (" << files.settings << "):\n";
    for (int i = 0; i < 8; ++i) {
        const std::string twice = also_bound_joy(bindings, i);
        out << "  " << std::left << std::setw(8) << action_names[i].id << " " << joy_text(bindings.joy[i])
            << (twice.empty() ? "" : "  (also bound to " + twice + ")") << "\n";
    }
    out << "Display (" << files.options << "):\n";
    // A freshly constructed PortOptions supplies the default column.
    const PortOptions defaults;
    for (const PortOptionRow& row : port_option_table) {
        out << "  " << row.key << " = " << option_text(options, row.key) << "  (default "
            << option_text(defaults, row.key) << ")\n";
    }
}

}  // namespace

int run_command_line(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     const SetupFiles& files) {
    // Reports a bad argument and yields exit code 2. Every use returns at once and comes before
    // save_setup.
    const auto bad = [&](const std::string& message) {
        err << "wendrix2-setup: " << message << " (see --help)\n";
        return 2;
    };
    Change change;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> value;
        // Splits at the first equals sign, so "--bind=fire=Z" becomes the option "--bind" with the
        // value "fire=Z".
        if (const size_t equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        // Help and version end the run where they stand: changes given before them are dropped and
        // later arguments are not checked.
        if (option == "--help") {
            out << help_intro << game_directory_note() << help_before_set << set_help() << help_after_set << help_end();
            return 0;
        }
        if (option == "--version") {
            out << "wendrix2-setup " << WENDRIX2_VERSION << "\n";
            return 0;
        }
        if (option == "--show") {
            change.show = true;
            continue;
        }
        // Unknown options are refused before a value is fetched, so the message shows the argument
        // as typed and not a missing value.
        if (option != "--bind" && option != "--bind-joy" && option != "--preset" && option != "--set") {
            return bad("unknown option " + arguments[i]);
        }
        if (!value) {
            if (i + 1 >= arguments.size()) return bad(option + " needs a value");
            // Advancing i consumes the value, so the loop does not take it for an option, even if
            // it starts with two dashes.
            value = arguments[++i];
        }
        std::pair<std::string, std::string> pair;
        if (option == "--preset") {
            if (*value != "laptop" && *value != "defaults") return bad("--preset takes laptop or defaults, not " + *value);
            change.presets.push_back(*value);
            continue;
        }
        if (!split_pair(*value, pair)) return bad(option + " takes NAME=VALUE, not " + *value);
        if (option == "--set") {
            // The value is tried on a throwaway PortOptions, since the real options are not loaded
            // yet. Testing the key first gives a wrong name and a wrong value different messages.
            PortOptions check;
            if (!is_option_key(pair.first)) return bad("no display option " + pair.first);
            if (!set_option(check, pair.first, pair.second)) {
                return bad(pair.first + " takes " + option_values(pair.first) + ", not " + pair.second);
            }
            change.sets.push_back(pair);
            continue;
        }
        // These lookups guarantee that the same names resolve again below, where the optionals are
        // dereferenced without a test.
        if (!action_of_name(pair.first)) return bad("no action " + pair.first);
        if (option == "--bind") {
            if (!key_code_of_name(pair.second)) return bad("no key named " + pair.second);
            change.binds.push_back(pair);
        } else {
            if (!joy_code_of_name(pair.second)) return bad("no controller code " + pair.second);
            change.joy_binds.push_back(pair);
        }
    }

    const BindingsLoad load = load_bindings(files.settings);
    Bindings bindings = load.bindings;
    // Presets apply in the order given. "defaults" replaces keys and controller codes, "laptop"
    // the keys alone, so "defaults" after "laptop" undoes it.
    for (const std::string& preset : change.presets) {
        if (preset == "laptop") {
            apply_laptop_keys(bindings);
        } else {
            bindings = default_bindings();
        }
    }
    for (const auto& [action, key] : change.binds) bindings.key[*action_of_name(action)] = *key_code_of_name(key);
    for (const auto& [action, code] : change.joy_binds) bindings.joy[*action_of_name(action)] = *joy_code_of_name(code);

    PortOptions options;
    // Problems in the options file are printed but do not stop the run.
    for (const std::string& problem : load_options(files.options, options).problems) err << problem << "\n";
    // Copied after loading and before any change; comparing with it later tells whether the
    // options need saving.
    const PortOptions loaded_options = options;
    // A second pass over the presets, as the options were not loaded during the first. It precedes
    // the --set changes so that an explicit volume_overlay wins over the laptop preset.
    for (const std::string& preset : change.presets) {
        if (preset == "laptop") apply_laptop_options(options);
    }
    for (const auto& [key, value] : change.sets) set_option(options, key, value);
    // Runs after --set, so binding F12 together with screenshot_key=off is accepted in either
    // order. Only keys named by --bind are tested, not those already in the file.
    for (const auto& [action, key] : change.binds) {
        if (const std::string reason = reserved_key_reason(*key_code_of_name(key), options.screenshot_key); !reason.empty()) {
            return bad(key + " cannot be bound: " + reason);
        }
    }

    // Bindings are passed on whenever an argument asked for them, even if they equal the loaded
    // ones; options only when they differ. A plain --show passes neither.
    const bool binds = !change.presets.empty() || !change.binds.empty() || !change.joy_binds.empty();
    const SetupSave save = save_setup(binds ? std::optional(bindings) : std::nullopt,
                                      options != loaded_options ? std::optional(options) : std::nullopt, files);
    if (!save.problem.empty()) {
        err << "wendrix2-setup: " << save.problem << "\n";
        return 1;
    }
    // With --show the full listing below already prints the keys.
    if (!change.presets.empty() && !change.show) {
        out << "Saved keys:";
        for (int i = 0; i < 8; ++i) out << (i == 0 ? " " : ", ") << action_names[i].id << " " << key_text(bindings.key[i]);
        out << "\n";
    }
    if (change.show) {
        if (const std::string problem = bindings_problem(files.settings, load); !problem.empty()) {
            out << "Note: " << problem << ".\n";
        }
        show(out, bindings, options, files);
    }
    return 0;
}
