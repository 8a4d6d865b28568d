#include "platform/port/port_command_line.h"

#include <cstdio>
#include <string_view>

#ifdef _WIN32
#include "platform/windows/failure_box.h"
#endif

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
           "  --help                 print this and exit\n"
           "  --version              print the version and exit\n";
}

PortStart start_port(int argc, const char* const* argv, const char* program) {
#ifdef _WIN32
    // From here on, a line on standard error reaches the player in a box.
    start_failure_box(program);
#endif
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
    parse_command_line(argc, argv, start.run);
    return start;
}
