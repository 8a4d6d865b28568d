/*
 * Cuts the bytes into strings at each NUL; no bytes still give one empty string.
 */
#include "support/arguments.h"

std::vector<std::string> arguments_from(const uint8_t* data, size_t size) {
    constexpr size_t most_arguments = 64;
    std::vector<std::string> arguments(1);
    // The 64th NUL ends the loop, leaving a 65th, empty argument.
    for (size_t i = 0; i < size && arguments.size() <= most_arguments; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    return arguments;
}
