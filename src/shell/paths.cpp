// PLACEHOLDER: replaced by the Part that owns this file.
#include "shell/paths.h"

std::string host_path(const char* p) { return p; }
std::string numbered_path(const char* p, int) { return p; }
