/*
 * Prepares whole-program runs and carries them out: it writes key scripts that steer the game to a
 * stage, gathers a full set of game files, and starts a program as a child process with a time
 * limit. Game files come from a directory beside the running test program, or are generated in a
 * scratch directory when that set is incomplete. A run sends the child's output to a log file,
 * waits, and returns how it ended, its peak memory and the log. The Windows and POSIX versions
 * fill the same result, which is then put into words for a failed test.
 */
#include "support/proof_fixtures.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/fixtures.h"
#include "support/scene_fixtures.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
fs::path own_directory() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, length)).parent_path();
}
constexpr const char* program_suffix = ".exe";
#else
// The link names the running program itself, so the result does not depend on the current
// directory, which the directory fixture changes.
fs::path own_directory() { return fs::read_symlink("/proc/self/exe").parent_path(); }
constexpr const char* program_suffix = "";
#endif

#ifndef _WIN32
// Adds `options` to the sanitizer option variable `name` of the environment.
std::string with_options(const char* name, const std::string& options) {
    const char* current = std::getenv(name);
    // Options already set are kept in front, joined by a colon: detect_leaks=0 in the environment
    // becomes detect_leaks=0:exitcode=N. The sanitizers let a later setting win, so the added one
    // takes effect.
    return std::string(name) + "=" + (current != nullptr && *current != '\0' ? std::string(current) + ":" : "") + options;
}
#endif

std::string last_lines(const std::string& text, int count) {
    size_t at = text.size();
    // Walks back until count + 1 newlines are seen, because the first one met normally ends the
    // last line. For "a\nb\nc\n" and a count of 1 it stops at the newline after b and returns
    // "\nc\n". Shorter text is returned whole.
    for (int lines = 0; at > 0 && lines <= count; --at) {
        if (text[at - 1] == '\n') ++lines;
    }
    return text.substr(at);
}

// Running, shooting and jumping, cycled every few calls during play.
const char* const play_keys[] = {"RIGHT NUMPAD1", "RIGHT", "RIGHT NUMPAD2", "LEFT NUMPAD1", "RIGHT NUMPAD2 NUMPAD1", "LEFT"};
constexpr const char* skip_chords = "K Z U H Q O";  // both chords and the trigger key in one frame
constexpr uint64_t game_start_call = 40;             // the title has faded in
constexpr uint64_t first_play_call = 70;
constexpr uint64_t calls_to_next_play = 70;  // from a skip to the next stage's play
constexpr uint64_t boss_entrance_calls = 60;

}  // namespace

// Works out the skip calls first, then writes the script around them. With two skips, play starts
// at call 70, the skips fall at 100 and 200, the last play starts at 270, and the route ends
// play_calls later.
Route stage_route(int skips, uint64_t play_calls) {
    std::vector<uint64_t> skip_calls;
    uint64_t play_starts = first_play_call;
    for (int stage = 0; stage < skips; ++stage) {
        const uint64_t skip = play_starts + 30;
        skip_calls.push_back(skip);
        // The sixth skip leads to the stage with the boss's entrance, so play there starts 60
        // calls later: at 730 rather than 670.
        play_starts = skip + calls_to_next_play + (stage + 1 == 6 ? boss_entrance_calls : 0);
    }
    Route route;
    route.calls = play_starts + play_calls;
    std::ostringstream script;
    // A script line is a call number followed by the keys for it. The start key is named at call
    // 40, and call 41 names no keys.
    script << "0\n" << game_start_call << " NUMPAD1\n" << game_start_call + 1 << "\n";
    size_t next_skip = 0;
    for (uint64_t call = first_play_call; call < route.calls; call += 6) {
        if (next_skip < skip_calls.size() && call >= skip_calls[next_skip]) {
            script << skip_calls[next_skip] << " " << skip_chords << "\n";
            // Moving on to the call after the skip keeps the line numbers ascending. When the loop
            // arrives at 203 with a skip due at 200, it writes 200 and then 201; the line before
            // was 197.
            call = skip_calls[next_skip++] + 1;
        }
        // Steps of six calls move the index on by one, so successive lines go through the key list
        // in turn.
        script << call << " " << play_keys[call / 6 % std::size(play_keys)] << "\n";
    }
    route.script = script.str();
    return route;
}

Route game_over_route() { return {"0\n40 NUMPAD1\n41\n120 NUMPAD1\n121\n250 RIGHT NUMPAD1\n251\n", 320}; }

std::vector<uint8_t> without_floor(std::vector<uint8_t> stage) {
    if (stage.size() < 28) return stage;
    // The part to keep is a 28-byte header and 12 bytes for each record counted in byte 24; a
    // count of 3 keeps 64 bytes and zeroes the rest. The minimum keeps the start of the fill
    // inside a file that ends before its records do.
    const size_t tiles = std::min(stage.size(), size_t{28} + 12 * size_t{stage[24]});
    std::fill(stage.begin() + static_cast<long>(tiles), stage.end(), 0);
    return stage;
}

const std::vector<std::string>& game_file_names() {
    // Built on the first call and shared from then on, so the returned reference stays valid until
    // the program ends.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list = {"gxp/plr.gxp", "gxp/enm.gxp", "gxp/bmb.gxp", "gxp/pat.gxp",
                                         "gxp/opn.gxp", "gxp/clear.gxp", "gxp/cnt.gxp", "gxp/gov.gxp"};
        for (int n = 0; n <= 4; ++n) list.push_back("gxp/end" + std::to_string(n) + ".gxp");
        for (int n = 0; n <= 6; ++n) list.push_back("gxp/stg" + std::to_string(n) + ".gxp");
        for (int n = 0; n <= 6; ++n) list.push_back("dat/stg" + std::to_string(n) + ".std");
        for (const char* effect : {"gun", "bomb", "jump", "hit", "get", "tgun", "ssai", "ok", "sel", "beem"}) {
            list.push_back(std::string("gxw/") + effect + ".gxw");
        }
        for (int n = 0; n <= 6; ++n) list.push_back("gxm/stg" + std::to_string(n) + ".gxm");
        list.push_back("gxm/end.gxm");
        list.push_back("dat/wdcnf.gxf");
        return list;
    }();
    return names;
}

std::vector<uint8_t> default_settings_file(bool sound_on) {
    // Six leading bytes, then eight 4-byte key codes from offset 6 and eight joystick codes from
    // offset 38, low byte first: 6 + 32 + 32 = 70. The second key code, 80, fills bytes 10 to 13.
    std::vector<uint8_t> bytes(70, 0);
    bytes[0] = 10;
    bytes[5] = sound_on ? 1 : 0;
    const uint32_t keys[8] = {79, 80, 81, 77, 200, 208, 203, 205};
    const uint32_t joystick[8] = {0, 1, 2, 3, 41, 42, 43, 44};
    for (int i = 0; i < 8; ++i) {
        for (int b = 0; b < 4; ++b) {
            bytes[static_cast<size_t>(6 + 4 * i + b)] = static_cast<uint8_t>(keys[i] >> (8 * b));
            bytes[static_cast<size_t>(38 + 4 * i + b)] = static_cast<uint8_t>(joystick[i] >> (8 * b));
        }
    }
    return bytes;
}

// Returns either the complete set on disk or a wholly generated one. The caller learns which
// through shipped, which may be null.
GameFiles load_game_files(bool* shipped) {
    GameFiles files;
    const fs::path game = own_directory() / "game";
    bool complete = true;
    for (const std::string& name : game_file_names()) {
        const fs::path path = game / name;
        if (!fs::is_regular_file(path)) {
            complete = false;
            break;
        }
        files[name] = read_file(path.string());
    }
    if (shipped != nullptr) *shipped = complete;
    if (complete) return files;

    // Files read before the gap was found are dropped, so real and generated files do not mix.
    files.clear();
    // From here to the return, relative names resolve in the scratch directory. The contents are
    // read into memory before it is removed.
    TempGameDir dir;
    write_scene_game_dir();
    for (const std::string& name : game_file_names()) {
        // A name the generator did not write still gets an entry, with no bytes, so the set covers
        // the whole list.
        files[name] = file_exists(name) ? read_file(name) : std::vector<uint8_t>{};
    }
    files["dat/wdcnf.gxf"] = default_settings_file(true);
    return files;
}

void write_game_files(const GameFiles& files) {
    // The subdirectories must exist already, as they do inside a TempGameDir.
    for (const auto& [name, bytes] : files) write_file(name, bytes);
}

std::string runner_path() {
    return (own_directory() / "tools" / "headless" / (std::string("wendrix2-headless") + program_suffix)).string();
}

#ifdef _WIN32
namespace {

// Each argument quoted as the C runtime splits a command line.
std::wstring quoted(const std::string& arg) {
    std::wstring text = L"\"";
    // Backslashes are special to the C runtime just before a quote, so they are counted until the
    // next character is known. Before a quote in the argument, n become 2n + 1, the odd one
    // escaping the quote; before the closing quote they become 2n; elsewhere they stay n.
    size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        // Going through unsigned char stops a byte such as 0xE9 from being sign-extended to
        // 0xFFE9.
        text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

}  // namespace

ProcessEnd run_process(const std::vector<std::string>& args, const std::string& log_path, int timeout_seconds) {
    ProcessEnd end;
    std::wstring command;
    for (const std::string& arg : args) command += (command.empty() ? L"" : L" ") + quoted(arg);
    // The log handle must be inheritable, and handle inheritance is also switched on when the
    // process is created; without both, the child could not write to the log.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // Shared with every other opener: Wine may close the last run's copy of
    // the log a moment after that run has ended.
    const HANDLE log = CreateFileW(fs::path(log_path).wstring().c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = log;
    startup.hStdError = log;
    PROCESS_INFORMATION process{};
    // Wine fails a start now and then on a busy machine with its internal
    // error, before the program runs: such a start is made again.
    bool spawned = false;
    DWORD error = 0;
    for (int attempt = 0; attempt < 5 && log != INVALID_HANDLE_VALUE && !spawned; ++attempt) {
        if (attempt > 0) Sleep(200);
        // The command is passed as a writable buffer because CreateProcessW may modify it.
        spawned = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                 &process);
        error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR) break;
    }
    if (log == INVALID_HANDLE_VALUE) error = GetLastError();
    // The child has its own inherited copy, so this one is closed whether or not the start worked.
    if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
    if (!spawned) {
        end.log = (log == INVALID_HANDLE_VALUE ? "cannot make the log " + log_path : "cannot start " + args[0]) +
                  " (Windows error " + std::to_string(error) + ")";
        return end;
    }
    end.started = true;
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout_seconds) * 1000) != WAIT_OBJECT_0) {
        end.timed_out = true;
        TerminateProcess(process.hProcess, 1);
        // Termination is asynchronous; waiting for it means the log and the peak memory are read
        // after the child has ended.
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    PROCESS_MEMORY_COUNTERS memory{};
    if (K32GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
        end.max_rss_kib = static_cast<long>(memory.PeakWorkingSetSize / 1024);
    }
    DWORD code = 0;
    // After a timeout the code would just be the 1 given to TerminateProcess, so it is not
    // reported as an exit.
    if (!end.timed_out && GetExitCodeProcess(process.hProcess, &code)) {
        end.exited = true;
        end.code = static_cast<int>(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::vector<uint8_t> text = read_file(log_path);
    end.log.assign(text.begin(), text.end());
    return end;
}
#else
ProcessEnd run_process(const std::vector<std::string>& args, const std::string& log_path, int timeout_seconds) {
    ProcessEnd end;
    std::vector<char*> argv;
    // The pointers lead into the caller's strings, which outlive the call; posix_spawn does not
    // change them in spite of the cast.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const std::string exit_code = "exitcode=" + std::to_string(sanitizer_exit_code);
    // A distinct exit code lets describe tell a sanitizer report from an ordinary failure. UBSan
    // by default prints an error and carries on, so it is also told to halt.
    std::vector<std::string> environment = {with_options("ASAN_OPTIONS", exit_code),
                                            with_options("UBSAN_OPTIONS", "halt_on_error=1:" + exit_code)};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        // The inherited copies of these two variables are left out, as with_options has already
        // merged their values and a name should appear once.
        if (entry.rfind("ASAN_OPTIONS=", 0) != 0 && entry.rfind("UBSAN_OPTIONS=", 0) != 0) environment.push_back(entry);
    }
    std::vector<char*> envp;
    // Pointers are taken once the vector is complete, since adding an entry could move the
    // strings.
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the opening of descriptor 1. Duplicating it gives both streams one file offset,
    // so errors and normal output follow one another instead of overwriting.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        end.log = "cannot start " + args[0];
        return end;
    }
    end.started = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    rusage usage{};
    // With WNOHANG, wait4 returns 0 while the child still runs. It is used rather than waitpid
    // because it also reports this one child's resource usage.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            end.timed_out = true;
            kill(pid, SIGKILL);
            // A blocking wait collects the killed child, so no zombie is left and the usage is
            // filled in.
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    end.max_rss_kib = usage.ru_maxrss;
    if (!end.timed_out && WIFEXITED(status)) {
        end.exited = true;
        end.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // A child killed at the deadline also arrives here with SIGKILL, which is why describe
        // tests for a timeout before it looks at the signal.
        end.signal = WTERMSIG(status);
    }
    const std::vector<uint8_t> log = read_file(log_path);
    end.log.assign(log.begin(), log.end());
    return end;
}

#endif

std::string describe(const ProcessEnd& end) {
    std::ostringstream text;
    if (!end.started) {
        // For a run that did not start, the log field holds the reason rather than program output,
        // so no output section is added below.
        text << end.log;
    } else if (end.timed_out) {
        text << "did not end in time (hang)";
    } else if (end.exited) {
        text << "exit code " << end.code << (end.code == sanitizer_exit_code ? " (sanitizer report)" : "");
    } else {
#ifdef _WIN32
        text << "ended without an exit code";
#else
        text << "killed by signal " << end.signal << " (" << strsignal(end.signal) << ")";
#endif
    }
    if (end.started) text << "; output:\n" << last_lines(end.log, 30);
    return text.str();
}
