/*
 * Turns argv into option values and demo requests and lays them over the options file.
 * read_port_flags runs first and settles help, version and bad flags through an exit code;
 * load_port_options then reads the file and parses the same argv again over its values. The flags
 * change start.run only, while start.file keeps what is saved. Option flags are matched against
 * the rows of port_option_table, the demo's against a small table here. Parsing gathers problems
 * instead of stopping at the first, so one run reports them together.
 */
#include "platform/port/port_command_line.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "files/files.h"
#include "files/game_directory_note.h"
#include "platform/port/port_option_table.h"

#ifdef _WIN32
#include "platform/windows/failure_box.h"
#include "platform/windows/game_folder.h"
#endif

namespace {

// "AxB" into a number row and the next one, both or neither.
bool set_number_pair(PortOptions& options, const PortOptionRow& row, std::string_view pair) {
    const size_t x = pair.find('x');
    if (x == std::string_view::npos) return false;
    // Both halves go into a copy first, so 800xabc leaves the options untouched instead of
    // changing the width alone.
    PortOptions both = options;
    // &row + 1 is the next element of port_option_table: row must refer into the table itself, not
    // to a copy, and a row with pairs_with_next must not be the last.
    if (!set_option(both, row.key, pair.substr(0, x)) || !set_option(both, (&row + 1)->key, pair.substr(x + 1))) {
        return false;
    }
    options = both;
    return true;
}

// The flag's problem with the value given in `arg`, or "" once it is set.
std::string set_from_flag(PortOptions& options, const PortOptionRow& row, std::string_view arg) {
    // The caller has matched the flag and its '=', so the + 1 is in range: --scale=sharp leaves
    // sharp, and --scale= leaves an empty value.
    const std::string_view value = arg.substr(std::string_view(row.flag).size() + 1);
    if (row.pairs_with_next) {
        if (set_number_pair(options, row, value)) return "";
        return "bad value in '" + std::string(arg) + "' (WIDTHxHEIGHT, each " + number_range(row) + ")";
    }
    if (set_option(options, row.key, value)) return "";
    return "bad value in '" + std::string(arg) + "' (" + option_values(row.key) + ")";
}

// Applies `arg` if it is an option's flag; false when it is none.
bool apply_option_flag(PortOptions& options, std::string_view arg, std::vector<std::string>& problems) {
    for (const PortOptionRow& row : port_option_table) {
        for (const OptionChoice& choice : row.choices) {
            if (choice.flag == nullptr || arg != choice.flag) continue;
            row.put(options, choice.value);
            return true;
        }
        // The '=' is part of the match, so a bare --scale is not taken here and gets reported as
        // an unknown option.
        if (row.flag == nullptr || !arg.starts_with(std::string(row.flag) + "=")) continue;
        // A bad value still counts as handled; returning false would have the caller report the
        // same argument again as unknown.
        if (const std::string problem = set_from_flag(options, row, arg); !problem.empty()) problems.push_back(problem);
        return true;
    }
    return false;
}

// One flag of --help: the flag, then its text from the same column on each line.
std::string help_entry(const std::string& usage, std::string_view text) {
    constexpr size_t usage_width = 21;
    std::string entry = "  " + usage;
    // The text starts after 2 + 21 + 2 = 25 characters, the same 25 that indent each further line.
    // A usage longer than 21 gets no padding and pushes only its first line to the right.
    entry += std::string(usage.size() < usage_width ? usage_width - usage.size() : 0, ' ') + "  ";
    for (size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
        entry += std::string(text.substr(0, end)) + "\n" + std::string(usage_width + 4, ' ');
    }
    return entry + std::string(text) + "\n";
}

// A flag that names a file, as "--flag FILE" or "--flag=FILE".
struct FileFlag {
    const char* flag;
    std::string DemoFlags::*file;
    bool timed;
    const char* help;
};
constexpr FileFlag demo_file_flags[] = {
    {"--record", &DemoFlags::record, false, "record this game into the demo FILE"},
    {"--playdemo", &DemoFlags::play, false, "play the demo FILE at the game's speed (Escape stops)"},
    {"--timedemo", &DemoFlags::play, true, "play the demo FILE without waits; adds the frames\nper second"},
};
constexpr const char* demo_force_flag = "--demo-force";

// True when argv[i] is one of the demo's flags; takes its file from argv[i + 1] when it is not joined.
bool take_demo_flag(int argc, const char* const* argv, int& i, CommandLine& line) {
    const std::string_view arg = argv[i];
    if (arg == demo_force_flag) {
        line.demo.force = true;
        return true;
    }
    for (const FileFlag& flag : demo_file_flags) {
        if (!arg.starts_with(flag.flag)) continue;
        const std::string_view rest = arg.substr(std::string_view(flag.flag).size());
        std::string file;
        if (rest.empty() && i + 1 < argc) {
            // Moves the caller's index too, so the parse loop does not read the file name as a
            // flag.
            file = argv[++i];
        } else if (rest.starts_with('=')) {
            file = std::string(rest.substr(1));
        } else if (!rest.empty()) {
            // A longer word that merely begins with the flag, such as --recorder, is left for the
            // option table to judge.
            return false;
        }
        if (file.empty()) {
            // Reached by "--record=" and by --record as the last argument.
            line.problems.push_back(std::string(flag.flag) + " needs a file");
        } else if (!(line.demo.*flag.file).empty()) {
            // --playdemo and --timedemo fill the same field, so giving one of each is reported as
            // well as giving either twice.
            line.problems.push_back(std::string(flag.flag) + ": one demo at a time");
        }
        line.demo.*flag.file = file;
        if (flag.timed) line.demo.timed = true;
        return true;
    }
    return false;
}

// The demo's files as named from the directory the program was started in,
// which the game may leave for its own.
DemoFlags from_here(DemoFlags demo) {
    std::error_code ignored;
    for (std::string* file : {&demo.record, &demo.play}) {
        // An empty name means no demo, which DemoFlags::any() tests, so it is left empty.
        if (!file->empty()) *file = std::filesystem::absolute(*file, ignored).string();
    }
    return demo;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv, PortOptions& options) {
    CommandLine line;
    // Flags apply from left to right, so the last one wins: --window --fullscreen ends in full
    // screen.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (take_demo_flag(argc, argv, i, line)) {
            continue;
        } else if (!apply_option_flag(options, arg, line.problems)) {
            line.problems.push_back("unknown option '" + std::string(arg) + "' (see --help)");
        }
    }
    return line;
}

std::string command_line_help() {
    std::string help = std::string("Options (each overrides ") + options_file_name +
                       " in the game directory for this run):\n";
    for (const PortOptionRow& row : port_option_table) {
        for (const OptionChoice& choice : row.choices) {
            if (choice.flag != nullptr) help += help_entry(choice.flag, choice.flag_help);
        }
        // A row may have flags only on its choices, as display does, or none at all, as
        // window_height, which is set through --window-size.
        if (row.flag == nullptr) continue;
        const std::string value = row.flag_value != nullptr ? row.flag_value : option_values(row.key);
        help += help_entry(std::string(row.flag) + "=" + value, row.help);
    }
    for (const FileFlag& flag : demo_file_flags) help += help_entry(std::string(flag.flag) + " FILE", flag.help);
    help += help_entry(demo_force_flag, "play a demo made on other data or another version");
    return help + help_entry("--help", "print this and exit") + help_entry("--version", "print the version and exit");
}

PortStart read_port_flags(int argc, const char* const* argv, const char* program) {
#ifdef _WIN32
    // From here on, a line on standard error reaches the player in a box.
    start_failure_box(program);
#endif
    PortStart start;
    // Parsed over the default options, mainly to find the problems and the demo; load_port_options
    // rebuilds start.run later.
    const CommandLine line = parse_command_line(argc, argv, start.run);
    if (line.help) {
        std::printf("Usage: %s [OPTION]...\nRuns the game.\n%s\n%s", program, game_directory_note().c_str(),
                    command_line_help().c_str());
        start.exit_code = 0;
        return start;
    }
    if (line.version) {
        std::printf("%s %s\n", program, WENDRIX2_VERSION);
        start.exit_code = 0;
        return start;
    }
    if (!line.problems.empty()) {
        for (const std::string& problem : line.problems) std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
        // No return here: the code is 0 or more from now on, which also keeps the Windows step
        // below from entering the game's folder.
        start.exit_code = 2;
    }
#ifdef _WIN32
    if (start.exit_code < 0) {
        const GameFolder folder = enter_game_folder();
        start.file_path = folder.options_file;
        start.settings_file = folder.settings_file;
        start.lock_file = folder.lock_file;
    }
#endif
    start.demo = from_here(line.demo);
    return start;
}

void load_port_options(PortStart& start, int argc, const char* const* argv, const char* program) {
    if (start.file_path.empty()) start.file_path = options_file_name;
    const OptionsLoad load = load_options(start.file_path, start.file);
    for (const std::string& problem : load.problems) std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    if (!load.exists) {
        // Saved before any flag is applied, so a flag given for one run does not end up in the new
        // file. A failed save only prints a line, and the run goes on.
        const FileResult saved = save_options(start.file_path, start.file);
        if (!saved.ok()) std::fprintf(stderr, "%s: %s\n", program, file_message(start.file_path, saved).c_str());
    }
    start.run = start.file;
    // The result is dropped on purpose: read_port_flags has already reported the problems and kept
    // the demo from this argv.
    parse_command_line(argc, argv, start.run);
}
