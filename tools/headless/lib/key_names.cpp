/*
 * Looks a name up in the shared key table first, and reads it as a decimal scan code only if that
 * fails.
 */
#include "key_names.h"

#include <cstdlib>

#include "input/key_names.h"

int scan_code_of(const std::string& name) {
    if (const KeyName* key = key_of_name(name)) return key->code;
    // Three digits at most keep atoi within range.
    if (name.empty() || name.size() > 3) return -1;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
    }
    const int code = std::atoi(name.c_str());
    return code <= 255 ? code : -1;
}
