#include "platform/port/port_command_line.h"

#include <cstdio>
#include <string_view>

namespace {

// A flag "--name=value" and the options key it sets.
struct ValueFlag {
    const char* flag;
    const char* key;
};
constexpr ValueFlag value_flags[] = {
    {"--scale=", "scale"},
    {"--focus-loss=", "focus_loss"},
    {"--pause-key=", "pause_key"},
    {"--vsync=", "vsync"},
};

bool set_window_size(PortOptions& options, std::string_view size) {
    const size_t x = size.find('x');
    if (x == std::string_view::npos) return false;
    PortOptions sized = options;
    if (!set_option(sized, "window_width", size.substr(0, x)) ||
        !set_option(sized, "window_height", size.substr(x + 1))) {
        return false;
    }
    options = sized;
    return true;
}

// A flag that names a file, as "--flag FILE" or "--flag=FILE".
struct FileFlag {
    const char* flag;
    std::string DemoFlags::*file;
    bool timed;
};
constexpr FileFlag demo_file_flags[] = {
    {"--record", &DemoFlags::record, false},
    {"--playdemo", &DemoFlags::play, false},
    {"--timedemo", &DemoFlags::play, true},
};

// True when argv[i] is one of the demo's flags; takes its file from argv[i + 1] when it is not joined.
bool take_demo_flag(int argc, const char* const* argv, int& i, CommandLine& line) {
    const std::string_view arg = argv[i];
    if (arg == "--demo-force") {
        line.demo.force = true;
        return true;
    }
    for (const FileFlag& flag : demo_file_flags) {
        if (!arg.starts_with(flag.flag)) continue;
        const std::string_view rest = arg.substr(std::string_view(flag.flag).size());
        std::string file;
        if (rest.empty() && i + 1 < argc) {
            file = argv[++i];
        } else if (rest.starts_with('=')) {
            file = std::string(rest.substr(1));
        } else if (!rest.empty()) {
            return false;
        }
        if (file.empty()) {
            line.problems.push_back(std::string(flag.flag) + " needs a file");
        } else if (!(line.demo.*flag.file).empty()) {
            line.problems.push_back(std::string(flag.flag) + ": one demo at a time");
        }
        line.demo.*flag.file = file;
        if (flag.timed) line.demo.timed = true;
        return true;
    }
    return false;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv, PortOptions& options) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        if (arg == "--version") {
            line.version = true;
            continue;
        }
        if (take_demo_flag(argc, argv, i, line)) continue;
        if (arg == "--fullscreen" || arg == "--window") {
            options.display = arg == "--window" ? DisplayMode::window : DisplayMode::fullscreen;
            continue;
        }
        bool known = false;
        if (arg.starts_with("--window-size=")) {
            known = true;
            if (!set_window_size(options, arg.substr(std::string_view("--window-size=").size()))) {
                line.problems.push_back("bad value in '" + std::string(arg) + "' (WIDTHxHEIGHT, each 64..16384)");
            }
        }
        for (const ValueFlag& flag : value_flags) {
            if (!arg.starts_with(flag.flag)) continue;
            known = true;
            if (!set_option(options, flag.key, arg.substr(std::string_view(flag.flag).size()))) {
                line.problems.push_back("bad value in '" + std::string(arg) + "' (" + option_values(flag.key) + ")");
            }
        }
        if (!known) line.problems.push_back("unknown option '" + std::string(arg) + "' (see --help)");
    }
    return line;
}

std::string command_line_help() {
    return "Options (each overrides wendrix2.cfg in the game directory for this run):\n"
           "  --fullscreen           show the game full screen (default)\n"
           "  --window               show the game in a window; Alt+Enter switches while it runs\n"
           "  --window-size=WxH      the window's size (default: the largest whole multiple\n"
           "                         of 640x480 that fits the desktop)\n"
           "  --scale=MODE           sharp (default): whole pixels, then smoothed to the size;\n"
           "                         integer: whole multiples only, black borders;\n"
           "                         nearest: plain stretch. Where the only renderer draws\n"
           "                         on the processor (no GPU driver), the picture is\n"
           "                         enlarged on the processor instead, and sharp is\n"
           "                         shown as integer there\n"
           "  --focus-loss=quit|pause  what losing the focus does (default: quit)\n"
           "  --pause-key=on|off     the Pause key freezes and resumes the game (default: on)\n"
           "  --vsync=on|off         wait for the monitor's refresh when flipping (default: off)\n"
           "  --record FILE          record this game into the demo FILE\n"
           "  --playdemo FILE        play the demo FILE at the game's speed (Escape stops)\n"
           "  --timedemo FILE        play the demo FILE without waits; adds the frames per second\n"
           "  --demo-force           play a demo made on other data or another version\n"
           "  --help                 print this and exit\n"
           "  --version              print the version and exit\n";
}

PortStart start_port(int argc, const char* const* argv, const char* program) {
    PortStart start;
    const CommandLine line = parse_command_line(argc, argv, start.run);
    if (line.help) {
        std::printf("Usage: %s [OPTION]...\nRuns the game in the current directory.\n\n%s", program,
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
        start.exit_code = 2;
        return start;
    }
    start.file_path = options_file_name;
    const OptionsLoad load = load_options(start.file_path, start.file);
    for (const std::string& problem : load.problems) std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    if (!load.exists) {
        const std::string problem = save_options(start.file_path, start.file);
        if (!problem.empty()) std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    }
    start.run = start.file;
    start.demo = parse_command_line(argc, argv, start.run).demo;
    return start;
}
