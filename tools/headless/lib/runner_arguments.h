// The runner's command line, read into what a run needs.
#pragma once

#include <string>
#include <vector>

#include "runner.h"

struct RunnerCommand {
    RunOptions options;
    std::string dump_file;
    std::string digest_file;
    std::string game_dir;
    bool help = false;
};

// Reads the arguments after the program's name; --input reads its script
// here. False with the one line to print for a bad argument.
bool parse_runner_arguments(const std::vector<std::string>& arguments, RunnerCommand& command, std::string& error);
