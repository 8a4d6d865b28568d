// wendrix2-setup without a window: --show, --bind, --bind-joy, --preset,
// --set, --help, --version. Every change is checked before anything is
// written; then the bindings and the port options are saved.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "setup/setup_save.h"

// The process's exit code: 0 done, 1 a file could not be saved, 2 a bad argument.
int run_command_line(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                     const SetupFiles& files = {});
