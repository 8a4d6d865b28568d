// wendrix2-setup: the window without arguments, the command line with them.
#include <iostream>
#include <string>
#include <vector>

#include "setup/command_line.h"
#include "setup/setup_window.h"

int main(int argc, char** argv) {
    if (argc <= 1) return run_setup_window(argc, argv);
    return run_command_line(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
