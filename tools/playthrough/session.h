// One run of the real game on the headless platform, driven call by call with
// the four keys the game is played with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/headless/headless_platform.h"

struct Keys {
    bool fire = false;
    bool jump = false;
    bool left = false;
    bool right = false;
};

inline bool operator==(const Keys& a, const Keys& b) {
    return a.fire == b.fire && a.jump == b.jump && a.left == b.left && a.right == b.right;
}

struct Session {
    explicit Session(uint32_t start_tick) : platform(start_tick) {}
    HeadlessPlatform platform;
    std::unique_ptr<Game> game = std::make_unique<Game>();
    uint64_t call = 0;            // run_scene() calls so far
    std::vector<Keys> inputs;     // the keys held in each of them
};

// Starts the game found in the current directory, as the headless runner does.
bool start_session(Session& session, std::string& error);
// One run_scene() call with exactly `keys` held, counted and recorded.
// False when the game stopped.
bool play_call(Session& session, const Keys& keys);
// One run_scene() call that is neither counted nor recorded: a search's trial.
bool try_call(Session& session, const Keys& keys);
