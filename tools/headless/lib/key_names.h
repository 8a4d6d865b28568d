// Keys named as the keyboard's scan codes are (ESCAPE, NUMPAD1, LEFT, A ...).
#pragma once

#include <string>

// The scan code of a key name, or of a decimal number 0-255; -1 if neither.
int scan_code_of(const std::string& name);
