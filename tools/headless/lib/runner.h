// The headless runner: start-up, run_scene() calls driven by an input script,
// state dumps and snapshots, shutdown.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "call_list.h"
#include "input_script.h"
#include "platform/port/port_command_line.h"
#include "platform/port/port_options.h"

// The longest input script read: a million lines and more.
inline constexpr size_t largest_input_script = 64u << 20;

struct RunOptions {
    std::optional<uint64_t> calls;  // none: until the game ends
    PortOptions port;               // focus_loss and pause_key act on the script's messages
    uint32_t start_tick = 0;
    InputScript script;
    std::optional<CallList> dump_calls;
    std::optional<CallList> snapshot_calls;
    std::string snapshot_dir = ".";
    // When set, each snapshot is a line "CALL DIGEST" here instead of a PNG.
    std::ostream* snapshot_digests = nullptr;
    bool write_settings = false;  // false: the game's settings file is left as it is
    DemoFlags demo;               // a demo to play in place of the script's keys, or to record
};

// window_quit: a focus loss ended the game at once, without its shutdown.
// demo_refused: the demo could not be played (the line above says why);
// demo_out_of_step: it played, but did not end as it was recorded.
enum class RunEnd { calls_done, game_ended, window_quit, start_up_failed, scene_failed, snapshot_failed, demo_refused,
                    demo_out_of_step };

struct RunResult {
    RunEnd end = RunEnd::calls_done;
    uint64_t calls = 0;
    std::string error;
};

// Runs the game found in the current directory; writes dumps to `dump`.
RunResult run_headless(const RunOptions& options, std::ostream& dump);
