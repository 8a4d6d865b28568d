// The command-line flags that override the options file for one run.
#pragma once

#include <string>
#include <vector>

#include "platform/port_options.h"

struct CommandLine {
    bool help = false;
    bool version = false;
    // One line for each unknown flag or bad value.
    std::vector<std::string> problems;
};

// Applies every flag in argv[1..] over `options`.
CommandLine parse_command_line(int argc, const char* const* argv, PortOptions& options);
// The flags, each with its default, one a line.
std::string command_line_help();
