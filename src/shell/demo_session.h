// Recording and playing demos around the main loop: the demo's header from
// the game's files and settings, the checks before playing, the seeding, and
// the closing line.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "demo/demo_file.h"
#include "demo/demo_taps.h"
#include "platform/port/port_command_line.h"

struct Game;

struct DemoSession {
    DemoFlags flags;
    // Playing
    DemoRead demo;
    std::unique_ptr<DemoPlayer> player;
    std::string scratch_dir;  // the settings file the played game reads and writes
    // Recording
    std::FILE* file = nullptr;
    std::unique_ptr<DemoWriter> writer;
    std::unique_ptr<DemoRecorder> recorder;
    DemoHeader header;
    std::chrono::steady_clock::time_point started;

    DemoSession() = default;
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;
    ~DemoSession();
};

// The digest of every game file in the current directory but the settings, by name.
std::vector<DemoFileDigest> game_file_digests();
// The first difference between the files a demo was made on and these, or "".
std::string data_difference(const std::vector<DemoFileDigest>& made_on, const std::vector<DemoFileDigest>& here);

// Before start-up. Reads the demo to play (a line on standard error and false
// when it cannot be played, or was made on other data or another version and
// the flags do not force it) and gives the game a scratch copy of the
// settings file; opens the file to record.
bool open_demo_session(DemoSession& session, Game& game, const DemoFlags& flags);
// After start-up: the recorded seeding, the taps, the recording's header.
void start_demo_session(DemoSession& session, Game& game);
// When the main loop ends, before shutdown: the recording's end record, and
// the closing line on standard output. Returns the exit code: 1 when the play
// went out of step with the demo's record of its end, else 0.
int finish_demo_session(DemoSession& session, Game& game, bool window_closed);

// "demo: N frames, stage S, clock C, state DIGEST".
std::string demo_line(uint64_t frames, const Game& game);
