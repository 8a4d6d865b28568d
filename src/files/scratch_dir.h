// A new directory of this process's own under the system's temporary
// directory, on every system (mkdtemp is POSIX's alone).
#pragma once

#include <filesystem>

// The new directory, readable and writable by its owner only; empty when
// none can be made.
std::filesystem::path make_scratch_dir(const char* prefix);
