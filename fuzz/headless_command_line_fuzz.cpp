// wendrix2-headless's command line, read in a private directory: any
// arguments give a command or one line saying what is wrong, and an --input
// naming a pipe, a device or a directory is refused without waiting.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner_arguments.h"
#include "support/arguments.h"
#include "support/private_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InDirectory in_private(private_dir());
    static const bool made = [] {
        // Things an --input may name besides a plain script.
        return mkfifo("pipe", 0644) == 0 && mkdir("dir", 0755) == 0;
    }();
    if (!made) std::abort();
    RunnerCommand command;
    std::string error;
    const bool parsed = parse_runner_arguments(arguments_from(data, size), command, error);
    if (parsed == !error.empty()) std::abort();
    return 0;
}
