// Fuzz targets that need files work in a directory of their own and leave
// the one they were started in alone: libFuzzer's corpus, logs and crash
// files stay where its command line names them.
#pragma once

#include <string>

// A directory of this process's own under the temporary directory, made at
// the first call and removed when the process ends; from then on it is the
// temporary directory (TMPDIR) of the process.
const std::string& private_dir();

// While it lives, `dir` is the current directory; the one before comes back
// after. Enter it for each input, never for the whole run.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir);
    ~InDirectory();
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    int previous_;
};

// The support defines every target's LLVMFuzzerInitialize: crash files go to
// the directory the fuzzer was started in, not into the private one.
