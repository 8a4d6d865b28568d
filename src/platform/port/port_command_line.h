// The command-line flags that override the options file for one run.
#pragma once

#include <string>
#include <vector>

#include "platform/port/port_options.h"

// A demo to record or to play in this run; never kept in the options file.
struct DemoFlags {
    std::string record;  // --record FILE
    std::string play;    // --playdemo FILE or --timedemo FILE
    bool timed = false;  // --timedemo: no waits; the frames per second at the end
    bool force = false;  // --demo-force: play a demo made on other data or another version

    bool any() const { return !record.empty() || !play.empty(); }
};

struct CommandLine {
    DemoFlags demo;
    bool help = false;
    bool version = false;
    // One line for each unknown flag or bad value.
    std::vector<std::string> problems;
};

// Applies every flag in argv[1..] over `options`.
CommandLine parse_command_line(int argc, const char* const* argv, PortOptions& options);
// The flags, each with its default, one a line.
std::string command_line_help();

// What a program starts with: the options file's values, the flags over them.
struct PortStart {
    PortOptions file;       // as the options file holds them
    PortOptions run;        // for this run
    DemoFlags demo;
    std::string file_path;  // where the file is; empty: nothing is saved
    std::string settings_file;  // the game's settings file in place of its own, when set
    std::string lock_file;      // the directory lock's file in place of the game directory's, when set
    int exit_code = -1;     // 0 or more: the program ends at once with it
};

// For a program's main, first: prints the help or the version (exit 0) or
// the flags' problems (exit 2), touching nothing. On Windows it then enters
// the game's folder (platform/windows/game_folder.h).
PortStart read_port_flags(int argc, const char* const* argv, const char* program);
// Then, in the game's directory: reads the options file in the current
// directory (one stderr line for each problem), writes it with every key when
// it is missing, and applies the flags over it.
void load_port_options(PortStart& start, int argc, const char* const* argv, const char* program);
