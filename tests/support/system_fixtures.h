// The tests' stand-ins for what the systems do differently to files and
// processes: read-only files, links, pipes and devices, a full disk, and a
// second process. Each says where a system has no such thing, so that a test
// can skip just that part and say why.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Root writes what it likes on POSIX; Windows (and Wine) has no such user.
bool running_as_root();

// POSIX: the file's mode, all of it; Windows: the read-only attribute, set
// where the mode has no write bit (Windows files have no other bits).
void set_file_mode(const std::string& path, unsigned mode);
// Whether a file's permission bits are kept and can be read back.
bool files_have_modes();

// A symbolic link at `link` naming `target`; false where this system makes
// none (Windows without the privilege to, and Wine, whose call is a stub).
bool make_symlink(const std::string& target, const std::string& link);

// A named pipe no one writes, which a reader must never wait on, and its
// path: `path` itself on POSIX; Windows keeps its pipes apart from its
// files, so there the pipe is one under \\.\pipe\ and `path` is not used.
std::string make_named_pipe(const std::string& path);
// Whether make_named_pipe puts the pipe at the path it is given.
bool pipes_live_among_files();

// A device, which no reader or writer may take for a file: /dev/zero, which
// never ends, on POSIX; NUL on Windows.
const char* device_path();

// While it lives, this process's writes stop past `bytes` in any one file:
// the write fails as on a full disk, or, with `kills`, the system ends the
// process in the middle of writing. Only POSIX has such a limit.
class FileSizeLimit {
public:
    static bool exists();
    explicit FileSizeLimit(uint64_t bytes, bool kills = false);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    uint64_t before_[2] = {};
    void (*handler_)(int) = nullptr;
};

// Linux's own numbers of the keys the key table's tests name, by their
// names in linux/input-event-codes.h less "KEY_"; empty where the system has
// no such header.
std::map<std::string, int> linux_key_codes();

// The file opened for this process alone, as a program that shares it with
// no one: Windows refuses every other open of it while this lives. POSIX has
// no such open: `exists()` says so.
class ExclusiveOpen {
public:
    static bool exists();
    explicit ExclusiveOpen(const std::string& path);
    ~ExclusiveOpen();
    ExclusiveOpen(const ExclusiveOpen&) = delete;
    ExclusiveOpen& operator=(const ExclusiveOpen&) = delete;
    bool held() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

// This process's id, as the file layer writes it into its temporary files.
unsigned long current_process_id();

// Work a second process does: a function of one text, returning its exit
// code. A role is declared once at namespace scope, as
//   const ChildRole holder("hold_lock", [](const std::string& path) { ... });
// On POSIX the child is a fork of this process; on Windows it is this
// program started again, which runs the role and ends before its tests.
using ChildWork = int (*)(const std::string& argument);
struct ChildRole {
    ChildRole(const char* name, ChildWork work);
    const char* name;
    ChildWork work;
};

// A second process running `role` with `argument`, in the current directory.
class Child {
public:
    Child(const ChildRole& role, const std::string& argument);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool started() const;
    // Its exit code once it has ended; -1 when it was killed or never started.
    int wait();
    // Its process id, for the names it leaves behind.
    unsigned long id() const { return id_; }

private:
    unsigned long id_ = 0;
    void* handle_ = nullptr;  // Windows: the process handle
    bool waited_ = false;
    int code_ = -1;
};
