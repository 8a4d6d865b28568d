/*
 * Packs what an input poll left in the game into one 32-bit word, and unpacks such a word back
 * over the poll. The recorder's tap packs each poll and hands the word to the writer; the player's
 * tap steps through runs of equal words and puts each in place of the devices' input. With a
 * player before it, the recorder lets that player tap first, so it records the replayed poll.
 */
#include "demo/demo_taps.h"

#include <algorithm>

#include "core/game.h"

namespace {

constexpr uint8_t key_down_bit = 0x80;
constexpr uint32_t keyboard_held = 128;
constexpr uint32_t stick_held = 1;

// The keys the poll reads for itself, in the order of their bits.
struct WordKey {
    uint8_t code;
    uint32_t bit;
};
constexpr WordKey word_keys[] = {
    {key_escape, demo_bits::escape},
    {key_volume_up, demo_bits::volume_up},
    {key_volume_down, demo_bits::volume_down},
    {skip_chord_a[0], demo_bits::skip_keys << 0},
    {skip_chord_a[1], demo_bits::skip_keys << 1},
    {skip_chord_a[2], demo_bits::skip_keys << 2},
    {skip_chord_b[0], demo_bits::skip_keys << 3},
    {skip_chord_b[1], demo_bits::skip_keys << 4},
    {skip_chord_b[2], demo_bits::skip_keys << 5},
};

}  // namespace

uint32_t poll_word(const Game& game, bool keyboard_data) {
    uint32_t word = 0;
    for (int i = 0; i < action_count; ++i) {
        // Action 2 held by a key sets bit 2, by a stick bit 10, by both the two.
        if (game.action_state[i] & keyboard_held) word |= demo_bits::held << i;
        if (game.action_state[i] & stick_held) word |= demo_bits::stick << i;
    }
    if (!keyboard_data) return word | demo_bits::no_keyboard;
    for (const WordKey& key : word_keys) {
        if (game.input.keys[key.code] & key_down_bit) word |= key.bit;
    }
    return word;
}

void apply_poll_word(Game& game, uint32_t word, bool& keyboard_data) {
    for (int i = 0; i < action_count; ++i) {
        game.action_state[i] = ((word & (demo_bits::held << i)) ? keyboard_held : 0) |
                               ((word & (demo_bits::stick << i)) ? stick_held : 0);
    }
    // Cleared whole, so that no key really held during playback reaches the game's logic.
    std::fill(std::begin(game.input.keys), std::end(game.input.keys), uint8_t{0});
    for (const WordKey& key : word_keys) {
        if (word & key.bit) game.input.keys[key.code] = key_down_bit;
    }
    keyboard_data = (word & demo_bits::no_keyboard) == 0;
}

void DemoRecorder::tap(Game& game, bool& keyboard_data) {
    if (before_ != nullptr) {
        before_->tap(game, keyboard_data);
        if (before_->ran_out()) return;  // that poll is not the recording's
    }
    if (game.scene == scene_stage_start && last_scene_ != scene_stage_start) writer_.stage_mark(game.stage.number);
    last_scene_ = game.scene;
    last_word_ = poll_word(game, keyboard_data);
    writer_.frame(last_word_);
}

void DemoPlayer::tap(Game& game, bool& keyboard_data) {
    // Read before apply_poll_word, which wipes the real keys.
    const bool escape_held = keyboard_data && (game.input.keys[key_escape] & key_down_bit) != 0;
    const bool finished = run_ == runs_.size();
    if (escape_held || finished) {
        stopped_ = !finished;
        ran_out_ = finished;
        apply_poll_word(game, last_word_ | demo_bits::escape, keyboard_data);
        // The last word may carry no_keyboard, which would leave the Escape just set without
        // keyboard data.
        keyboard_data = true;
        return;
    }
    last_word_ = runs_[run_].word;
    // In a run of 3 frames the third poll brings in_run_ to 3 and moves on to the next run.
    if (++in_run_ == runs_[run_].frames) {
        ++run_;
        in_run_ = 0;
    }
    ++played_;
    apply_poll_word(game, last_word_, keyboard_data);
}
