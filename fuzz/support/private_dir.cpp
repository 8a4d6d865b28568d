#include "support/private_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

const std::string& private_dir() {
    static const std::string dir = [] {
        std::string pattern = (fs::temp_directory_path() / "wendrix2-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        static std::string to_remove;
        to_remove = pattern;
        // What the code under test makes in the temporary directory (the
        // runner's copy of the settings file) goes inside too, so that a run
        // cut short at the time limit leaves nothing behind.
        setenv("TMPDIR", pattern.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(to_remove, ignored);
        });
        return pattern;
    }();
    return dir;
}

InDirectory::InDirectory(const std::string& dir) : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (previous_ < 0 || chdir(dir.c_str()) != 0) std::abort();
}

InDirectory::~InDirectory() {
    if (fchdir(previous_) != 0) std::abort();
    close(previous_);
}

// Every target's: a crash file written while an input runs in the private
// directory goes to the directory the fuzzer was started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return 0;
    }
    static std::string prefix = "-artifact_prefix=" + fs::current_path().string() + "/";
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(prefix.data());
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}
