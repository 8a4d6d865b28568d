// A command line from fuzz bytes: the arguments are separated by NUL bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> arguments_from(const uint8_t* data, size_t size);
