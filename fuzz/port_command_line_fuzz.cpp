// The game's command line (wendrix2 --window --scale=... ...): any arguments
// leave options the options file can hold, and the file's text for them reads
// back as the same options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/port/port_command_line.h"
#include "platform/port/port_options.h"
#include "support/arguments.h"

namespace {

bool side_allowed(int side) { return side == 0 || (side >= smallest_window_side && side <= largest_window_side); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> arguments = arguments_from(data, size);
    std::vector<const char*> argv = {"wendrix2"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    PortOptions options;
    const CommandLine line = parse_command_line(static_cast<int>(argv.size()), argv.data(), options);
    for (const std::string& problem : line.problems) {
        if (problem.empty()) std::abort();
    }
    if (!side_allowed(options.window_width) || !side_allowed(options.window_height)) std::abort();
    PortOptions again;
    parse_options(options_text("", options), "wendrix2.cfg", again);
    if (!(again == options)) std::abort();
    return 0;
}
