/*
 * Fills the action states on each poll from two devices and then acts on a few fixed keys itself.
 * A poll reads the keyboard, then the joystick, then lets the tap see or replace the result.
 * Escape, volume and the stage skip come after that, so keys put in by the tap count for them too.
 * What one poll leaves for the next lives in Game and its InputRecord, and close_input undoes what
 * open_input and the later joystick retries opened.
 */
#include "input/input.h"

#include <algorithm>

#include "audio/sound.h"
#include "core/game.h"

namespace {

constexpr uint32_t keyboard_held = 128;
constexpr uint32_t button_held = 128;
constexpr uint32_t stick_held = 1;
constexpr int32_t stick_threshold = 75;
constexpr int32_t volume_step = 33;
constexpr int32_t volume_loudest = 0;
constexpr int32_t volume_quietest = -10000;

constexpr uint32_t joy_stick_up = 41;
constexpr uint32_t joy_stick_down = 42;
constexpr uint32_t joy_stick_left = 43;
constexpr uint32_t joy_stick_right = 44;

// The range test comes first because bindings are 32-bit numbers: a code of 256 or more would
// index past the key array, and counts as not held.
bool key_down(const uint8_t* keys, uint32_t code) { return code < 256 && (keys[code] & 0x80) != 0; }

bool chord_down(const uint8_t* keys, const uint8_t (&chord)[3]) {
    return std::all_of(std::begin(chord), std::end(chord), [&](uint8_t code) { return key_down(keys, code); });
}

}  // namespace

// The threshold itself does not count: for code 41, y = -75 gives 0 and y = -76 gives 1. Codes 32
// to 40 and those above 44 end in the default case and add nothing.
uint32_t joystick_contribution(const JoystickState& joystick, uint32_t code) {
    if (code < 32) return (joystick.buttons[code] & 0x80) ? button_held : 0;
    bool held = false;
    switch (code) {
        case joy_stick_up: held = joystick.y < -stick_threshold; break;
        case joy_stick_down: held = joystick.y > stick_threshold; break;
        case joy_stick_left: held = joystick.x < -stick_threshold; break;
        case joy_stick_right: held = joystick.x > stick_threshold; break;
        default: break;
    }
    return held ? stick_held : 0;
}

namespace {

void open_joystick(Game& game) {
    InputRecord& input = game.input;
    // Reset before the attempt, so a failed one also waits a full 60 polls for the next.
    input.polls_without_joystick = 0;
    if (!game.platform->open_joystick()) return;
    input.joystick = true;
    input.joystick_ready = true;
}

// Computed wide: a volume read from the settings file may lie anywhere.
void report_volume(Game& game) {
    // For a volume of -3300 this is 6700, reported as 67; -33 gives 9967 and is cut to 99.
    const int64_t from_quietest = int64_t{game.sound.volume} - volume_quietest;
    game.platform->volume_changed(static_cast<int>(from_quietest * 100 / (volume_loudest - volume_quietest)));
}

void raise_volume(Game& game) {
    game.sound.volume = static_cast<int32_t>(std::min<int64_t>(int64_t{game.sound.volume} + volume_step, volume_loudest));
    set_master_volume(game, game.sound.volume);
    report_volume(game);
}

void lower_volume(Game& game) {
    game.sound.volume = static_cast<int32_t>(std::max<int64_t>(int64_t{game.sound.volume} - volume_step, volume_quietest));
    set_master_volume(game, game.sound.volume);
    report_volume(game);
}

void advance_stage_skip(Game& game, const uint8_t* keys) {
    // Plain ifs, not else-ifs: one poll can take several steps. Progress stays when the keys are
    // released, so the chords may come with any pause between them.
    if (game.skip_progress == 0 && chord_down(keys, skip_chord_a)) game.skip_progress = 1;
    if (game.skip_progress == 1 && chord_down(keys, skip_chord_b)) game.skip_progress = 2;
    // Only play jumps to the stage clear: any other scene's step would be
    // taken for a step of the stage clear.
    if (game.skip_progress == 2 && key_down(keys, skip_chord_a[0]) && game.scene == scene_play) {
        game.scene = scene_stage_clear;
    }
}

}  // namespace

void open_input(Game& game) {
    InputRecord& input = game.input;
    input.input = true;
    if (!game.platform->open_keyboard()) return;
    input.keyboard = true;
    input.keyboard_ready = true;
    open_joystick(game);
}

bool poll_input(Game& game) {
    InputRecord& input = game.input;
    Platform& platform = *game.platform;

    bool keyboard_data = false;
    switch (platform.read_keyboard(input.keys)) {
        case KeyboardRead::ok: keyboard_data = true; break;
        case KeyboardRead::lost: break;
        case KeyboardRead::failed: return false;
    }

    if (!input.joystick_ready && ++input.polls_without_joystick >= joystick_retry_polls) open_joystick(game);
    JoystickState joystick;
    const bool joystick_data = input.joystick_ready && platform.read_joystick(joystick);

    if (keyboard_data) {
        for (int i = 0; i < action_count; ++i) {
            game.action_state[i] = key_down(input.keys, game.key_binding[i]) ? keyboard_held : 0;
        }
    }
    if (joystick_data) {
        // ORed onto the keyboard's value, so the keyboard loop must run first: it assigns and
        // would wipe these bits. A key and a stick direction held together give 128 | 1 = 129.
        for (int i = 0; i < action_count; ++i) game.action_state[i] |= joystick_contribution(joystick, game.joy_binding[i]);
    }
    if (game.poll_tap != nullptr) game.poll_tap->tap(game, keyboard_data);
    if (!keyboard_data) return true;

    if (key_down(input.keys, key_escape)) return false;
    if (game.sound.available) {
        // A held key moves the volume by 33 on each poll, so the full range takes 304 polls.
        if (key_down(input.keys, key_volume_up)) raise_volume(game);
        if (key_down(input.keys, key_volume_down)) lower_volume(game);
    }
    advance_stage_skip(game, input.keys);
    return true;
}

void close_input(Game& game) {
    InputRecord& input = game.input;
    Platform& platform = *game.platform;
    if (input.joystick) platform.close_joystick();
    if (input.keyboard) platform.close_keyboard();
    // With the flags cleared, a second call closes nothing.
    input.joystick = false;
    input.keyboard = false;
    input.input = false;
    input.joystick_ready = false;
    input.keyboard_ready = false;
}
