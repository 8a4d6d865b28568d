// Keys in input scripts: a name of the shared key table (ESCAPE, NUMPAD1,
// LEFT, A ..., case ignored) or a decimal scan code 0-255.
#pragma once

#include <string>

// The scan code of a key name, or of a decimal number 0-255; -1 if neither.
int scan_code_of(const std::string& name);
