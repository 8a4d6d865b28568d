/*
 * Gives the tests one interface to file modes, links, pipes, write limits, exclusive opens and a
 * second process, with one set of definitions for Windows and one for POSIX; only the key table
 * and the symbolic link are shared. Where a system lacks a feature, a query function returns false
 * and the matching class does nothing. A second process starts in Child: POSIX forks and calls the
 * role's function, while Windows starts the program again and passes the role through environment
 * variables, which ChildRole's constructor reads in the copy. On both, Child::wait collects the
 * exit code once and keeps it.
 */
#include "support/system_fixtures.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>

#if __has_include(<linux/input-event-codes.h>)
#include <linux/input-event-codes.h>
#endif

namespace fs = std::filesystem;

std::map<std::string, int> linux_key_codes() {
#ifdef KEY_SPACE
// NAMED(UP) becomes {"UP", KEY_UP}. Both # and ## take the argument unexpanded, so a macro that
// shares a key's name cannot change the entry.
#define NAMED(key) {#key, KEY_##key}
    return {NAMED(KPENTER), NAMED(RIGHTCTRL), NAMED(KPSLASH),  NAMED(SYSRQ),     NAMED(RIGHTALT),
            NAMED(PAUSE),    NAMED(HOME),    NAMED(UP),        NAMED(PAGEUP),   NAMED(LEFT),      NAMED(RIGHT),
            NAMED(END),      NAMED(DOWN),    NAMED(PAGEDOWN),  NAMED(INSERT),   NAMED(DELETE),    NAMED(LEFTMETA),
            NAMED(RIGHTMETA), NAMED(COMPOSE), NAMED(KPEQUAL),  NAMED(F13),      NAMED(F15),       NAMED(F16),
            NAMED(MUTE),     NAMED(VOLUMEUP), NAMED(YEN),      NAMED(RO),       NAMED(HENKAN),    NAMED(HANGEUL),
            NAMED(MEDIA)};
#undef NAMED
#else
    return {};
#endif
}

bool make_symlink(const std::string& target, const std::string& link) {
    std::error_code failure;
    fs::create_symlink(target, link, failure);
    // The link is looked up as well, because a call may report success without making one.
    // is_symlink examines the link itself, so a link to a missing target still counts.
    return !failure && fs::is_symlink(link, failure);
}

#ifdef _WIN32

namespace {

// What tells a started copy of the test program which role to play.
constexpr const wchar_t* role_variable = L"WENDRIX2_TEST_CHILD_ROLE";
constexpr const wchar_t* argument_variable = L"WENDRIX2_TEST_CHILD_ARGUMENT";

// The first call measures and the second converts. The length is passed explicitly, so no
// terminator ends up in the result, and empty text gives an empty string.
std::wstring wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), length);
    return converted;
}

std::string environment(const wchar_t* name) {
    wchar_t value[4096];
    const DWORD length = GetEnvironmentVariableW(name, value, 4096);
    // On success the length leaves out the terminator; for a value too long it is the size needed.
    // Unset, empty and oversized values all come back as an empty string, and 4095 characters is
    // the longest value read.
    if (length == 0 || length >= 4096) return {};
    const std::wstring text(value, length);
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string converted(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size, nullptr,
                        nullptr);
    return converted;
}

}  // namespace

bool running_as_root() { return false; }

void set_file_mode(const std::string& path, unsigned mode) {
    const std::wstring name = wide(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
    // Any write bit makes the file writable: 0444 sets the read-only attribute, 0600 clears it.
    // The other attributes are kept.
    SetFileAttributesW(name.c_str(), (mode & 0222) == 0 ? attributes | FILE_ATTRIBUTE_READONLY
                                                         : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

bool files_have_modes() { return false; }

std::string make_named_pipe(const std::string&) {
    // The process id keeps programs running side by side apart, and the counter gives each call
    // its own pipe, ending in -1, -2 and so on.
    static unsigned made = 0;
    const std::wstring name = L"\\\\.\\pipe\\wendrix2-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++made);
    // Each open takes an instance of its own; the instances live as long as
    // the process, and nothing is ever written to them.
    for (int instance = 0; instance < 16; ++instance) {
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 0, 0,
                         0, nullptr);
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string path(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), path.data(), size, nullptr, nullptr);
    return path;
}

bool pipes_live_among_files() { return false; }

const char* device_path() { return "NUL"; }

bool FileSizeLimit::exists() { return false; }
FileSizeLimit::FileSizeLimit(uint64_t, bool) {}
FileSizeLimit::~FileSizeLimit() = default;

bool ExclusiveOpen::exists() { return true; }

ExclusiveOpen::ExclusiveOpen(const std::string& path) {
    // Share mode 0 is what refuses the other opens. OPEN_EXISTING means the file must already be
    // there; it is not created.
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed open returns INVALID_HANDLE_VALUE, which is not null, so it is left out to keep
    // held() and the destructor right.
    if (file != INVALID_HANDLE_VALUE) handle_ = file;
}

ExclusiveOpen::~ExclusiveOpen() {
    if (handle_ != nullptr) CloseHandle(handle_);
}

unsigned long current_process_id() { return GetCurrentProcessId(); }

// For a role at namespace scope this runs before main, so the work must not depend on globals of
// other source files that may not be constructed yet. In an ordinary run the variable is unset and
// no named role matches.
ChildRole::ChildRole(const char* role_name, ChildWork role_work) : name(role_name), work(role_work) {
    // A copy started to play this role plays it and ends before any test runs.
    if (environment(role_variable) == name) ExitProcess(static_cast<UINT>(work(environment(argument_variable))));
}

Child::Child(const ChildRole& role, const std::string& argument) {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) return;
        // A path that does not fit returns the full buffer size, so only a smaller length is
        // complete. Otherwise the buffer doubles: 260, 520, 1040.
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);
    }
    // Should no role take the copy, it runs no test either.
    std::wstring command_line = L"\"" + program + L"\" --gtest_filter=-*";
    // The copy inherits this process's environment, so both variables must be set before the
    // start. They are shared by the whole process: two children must not be constructed at the
    // same time.
    SetEnvironmentVariableW(role_variable, wide(role.name).c_str());
    SetEnvironmentVariableW(argument_variable, wide(argument).c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Wine fails a start now and then on a busy machine with its internal
    // error, before the program runs: such a start is made again.
    bool made = false;
    for (int attempt = 0; attempt < 5 && !made; ++attempt) {
        if (attempt > 0) Sleep(200);
        // CreateProcessW may write into the command line, so it gets the string's own mutable
        // buffer.
        made = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process);
        // Any other error is final. Five attempts sleep at most 4 x 200 = 800 ms.
        if (!made && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    // Cleared whether or not the start worked, so that a process started later does not take up
    // this role.
    SetEnvironmentVariableW(role_variable, nullptr);
    SetEnvironmentVariableW(argument_variable, nullptr);
    if (!made) return;
    CloseHandle(process.hThread);
    handle_ = process.hProcess;
    id_ = process.dwProcessId;
}

// Blocks until the child ends, so a test must first release whatever the child is waiting for. The
// handle is closed only after the wait has used it.
Child::~Child() {
    wait();
    if (handle_ != nullptr) CloseHandle(handle_);
}

bool Child::started() const { return handle_ != nullptr; }

int Child::wait() {
    if (waited_ || handle_ == nullptr) return code_;
    // Set before waiting, so a failed wait is not repeated and code_ stays -1.
    waited_ = true;
    DWORD code = 0;
    if (WaitForSingleObject(handle_, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(handle_, &code)) {
        code_ = static_cast<int>(code);
    }
    return code_;
}

#else

bool running_as_root() { return geteuid() == 0; }

void set_file_mode(const std::string& path, unsigned mode) { chmod(path.c_str(), static_cast<mode_t>(mode)); }

bool files_have_modes() { return true; }

std::string make_named_pipe(const std::string& path) {
    mkfifo(path.c_str(), 0644);
    return path;
}

bool pipes_live_among_files() { return true; }

const char* device_path() { return "/dev/zero"; }

bool FileSizeLimit::exists() { return true; }

FileSizeLimit::FileSizeLimit(uint64_t bytes, bool kills) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    before_[0] = limit.rlim_cur;
    before_[1] = limit.rlim_max;
    // Unless it kills, the signal is ignored and the write fails instead.
    handler_ = signal(SIGXFSZ, kills ? SIG_DFL : SIG_IGN);
    if (kills) {
        // The default action of SIGXFSZ dumps core, which this prevents. The destructor does not
        // restore this limit, so `kills` belongs in a process that is meant to end.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
    }
    // Only the soft limit is lowered; with the hard limit untouched, the destructor can raise it
    // again without privileges. With a limit of 100, writing 60 bytes to a file of 60 stores 40,
    // and the next write fails.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    const rlimit limit{before_[0], before_[1]};
    // The limit goes back before the handler, so the old handler never meets the lowered limit.
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, handler_);
}

bool ExclusiveOpen::exists() { return false; }
ExclusiveOpen::ExclusiveOpen(const std::string&) {}
ExclusiveOpen::~ExclusiveOpen() = default;

unsigned long current_process_id() { return static_cast<unsigned long>(getpid()); }

ChildRole::ChildRole(const char* role_name, ChildWork role_work) : name(role_name), work(role_work) {}

Child::Child(const ChildRole& role, const std::string& argument) {
    const pid_t child = fork();
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
    // which would otherwise print the parent's pending output twice.
    if (child == 0) _exit(role.work(argument));
    // A failed fork returns -1 and leaves id_ at 0, which makes started() false and wait() return
    // -1.
    if (child > 0) id_ = static_cast<unsigned long>(child);
}

Child::~Child() { wait(); }

bool Child::started() const { return id_ != 0; }

int Child::wait() {
    if (waited_ || id_ == 0) return code_;
    // The child can be reaped only once, so later calls, the destructor's included, must use the
    // stored code.
    waited_ = true;
    int status = 0;
    if (waitpid(static_cast<pid_t>(id_), &status, 0) == static_cast<pid_t>(id_) && WIFEXITED(status)) {
        // Only the low eight bits of the role's result arrive: 3 stays 3, but -1 becomes 255. A
        // child killed by a signal does not get here and keeps -1.
        code_ = WEXITSTATUS(status);
    }
    return code_;
}

#endif
