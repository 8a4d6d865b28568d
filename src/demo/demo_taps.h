// The recorder and the player of demos: taps on the input poll, so that the
// game's logic runs the same whether a person or a file plays it.
#pragma once

#include <cstdint>
#include <vector>

#include "demo/demo_file.h"
#include "input/input.h"

struct Game;

// This poll in one word (demo_file.h): the action states and the keys the
// poll reads for itself; none of the keys when the keyboard gave no data.
uint32_t poll_word(const Game& game, bool keyboard_data);
// Puts a recorded poll in place of the devices' one.
void apply_poll_word(Game& game, uint32_t word, bool& keyboard_data);

class DemoPlayer;

// Writes each poll to the demo, after `before` (a player, when a demo is
// recorded again as it plays); flushes at every stage start.
class DemoRecorder : public PollTap {
public:
    DemoRecorder(DemoWriter& writer, DemoPlayer* before) : writer_(writer), before_(before) {}
    void tap(Game& game, bool& keyboard_data) override;
    uint32_t last_word() const { return last_word_; }

private:
    DemoWriter& writer_;
    DemoPlayer* before_;
    uint8_t last_scene_ = 0xFF;
    uint32_t last_word_ = 0;
};

// Gives the game the recorded polls one by one. The player's own keys are
// ignored except Escape, which stops; after the last frame the game is ended
// as by Escape, with the last frame's action states.
class DemoPlayer : public PollTap {
public:
    explicit DemoPlayer(const std::vector<DemoRun>& runs) : runs_(runs) {}
    void tap(Game& game, bool& keyboard_data) override;
    uint64_t frames_played() const { return played_; }
    bool stopped_by_player() const { return stopped_; }
    // The demo had no frame left for the last poll: it ended the game itself.
    bool ran_out() const { return ran_out_; }

private:
    const std::vector<DemoRun>& runs_;
    size_t run_ = 0;
    uint64_t in_run_ = 0;
    uint64_t played_ = 0;
    uint32_t last_word_ = 0;
    bool stopped_ = false;
    bool ran_out_ = false;
};
