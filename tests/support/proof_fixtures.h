// The game's whole file set, and the real headless runner run as a process of
// its own: for tests and benchmarks that must survive a crash of the game, see
// its exit status, or measure its memory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Every file the game reads, as the game's directory names them with '/':
// the sprite sheets, the scene and stage pictures, the stage files, the
// effects, the music and the settings file.
const std::vector<std::string>& game_file_names();

// The contents of every file of game_file_names(), by name.
using GameFiles = std::map<std::string, std::vector<uint8_t>>;

// The shipped game directory built beside the running program (<build>/game)
// when it holds every file; otherwise the tiny complete game directory of the
// scene fixtures, with a default settings file. `shipped` tells which.
GameFiles load_game_files(bool* shipped = nullptr);
// Writes every file into the current directory (gxp/ dat/ gxw/ gxm/ exist).
void write_game_files(const GameFiles& files);

// A settings file of 70 bytes with the default values and the given switch.
std::vector<uint8_t> default_settings_file(bool sound_on);

// An input script for the headless runner and the number of calls to run it.
struct Route {
    std::string script;
    uint64_t calls = 0;
};

// A new game that skips `skips` stages with the hidden skip (7: through the
// boss to the ending), running, shooting and jumping in every stage, and
// plays `play_calls` calls after the last skip.
Route stage_route(int skips, uint64_t play_calls);
// On a stage without a floor (see without_floor): lost at once, continue,
// lost again, give up, back to the title.
Route game_over_route();
// The stage file with every tile of its map empty.
std::vector<uint8_t> without_floor(std::vector<uint8_t> stage);

// The headless runner built beside the running program.
std::string runner_path();

struct ProcessEnd {
    bool started = false;
    bool timed_out = false;
    bool exited = false;  // exited normally with `code`; otherwise killed by `signal`
    int code = 0;
    int signal = 0;
    // Peak resident memory of the process; 0 when the system could not tell
    // (Wine keeps no counters of a process that has ended, now and then).
    long max_rss_kib = 0;
    std::string log;        // what it wrote to standard output and error
};

// Runs `args` (args[0] is the program) with output to `log_path`; kills it
// after `timeout_seconds`. A sanitizer report makes it exit with
// sanitizer_exit_code.
ProcessEnd run_process(const std::vector<std::string>& args, const std::string& log_path, int timeout_seconds);
constexpr int sanitizer_exit_code = 99;

// What went wrong, for a failure message: the status and the log's last lines.
std::string describe(const ProcessEnd& end);
