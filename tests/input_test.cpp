/*
 * Checks how one poll turns keyboard and joystick into the eight action states, and what follows
 * in the same poll: Escape, the volume keys and the stage skip. The tests set keys, stick and read
 * results on the headless platform by hand, poll, and look at the game's fields. Volume and skip
 * progress outlast a poll, so the tables build a new game for each case, while the sequence tests
 * poll one game repeatedly.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "audio/sound.h"
#include "input/input.h"
#include "shell/settings.h"
#include "support/fixtures.h"

namespace {

// A game with its default bindings and the input opened on the headless
// platform; with_joystick attaches one before opening.
struct InputGame {
    // The joystick is attached before open_input because opening looks for it, and the settings
    // must be read before a poll can map a key to an action.
    explicit InputGame(bool with_joystick = false) {
        t.platform.joystick_attached = with_joystick;
        read_settings(*t);
        open_input(*t);
    }
    bool poll(std::initializer_list<int> keys) {
        // The new list replaces the keys held before, so an empty list releases them.
        t.platform.hold_keys(keys);
        return poll_input(*t);
    }
    // Declared before the game, so the directory is made first and destroyed last.
    TempGameDir dir;
    TestGame t;
};

constexpr int keypad_1 = 79;
constexpr int cursor_left = 203;

TEST(Input, OpenFindsTheKeyboardAndAnAttachedJoystick) {
    InputGame with(true);
    EXPECT_TRUE(with.t->input.keyboard_ready);
    EXPECT_TRUE(with.t->input.joystick_ready);
    InputGame without;
    EXPECT_TRUE(without.t->input.keyboard_ready);
    EXPECT_FALSE(without.t->input.joystick_ready);

    TestGame failing;
    failing.platform.keyboard_fails = true;
    open_input(*failing);
    EXPECT_FALSE(failing->input.keyboard_ready);
    EXPECT_FALSE(failing.platform.joystick_open);  // no joystick without a keyboard
    close_input(*failing);
}

struct CombinedCase {
    const char* what;
    std::initializer_list<int> keys;
    bool button;
    int32_t x;
    uint32_t fire;
    uint32_t left;
};

// Keyboard gives 128, a button adds 128 by or, the stick adds 1.
TEST(Input, KeyboardAndJoystickCombine) {
    // 128 or 128 stays 128, so key and button together count no more than one of them; cursor left
    // with the stick gives 128 + 1 = 129.
    const CombinedCase cases[] = {
        {"keypad 1 and button 0", {keypad_1}, true, 0, 128, 0},
        {"button only", {}, true, 0, 128, 0},
        {"stick fully left", {}, false, -100, 0, 1},
        {"cursor left and stick", {cursor_left}, false, -100, 0, 129},
        {"stick at -76", {}, false, -76, 0, 1},
        {"stick at -75 is not left", {}, false, -75, 0, 0},
    };
    for (const CombinedCase& c : cases) {
        InputGame in(true);
        in.t.platform.joystick.buttons[0] = c.button ? 0x80 : 0;
        in.t.platform.joystick.x = c.x;
        ASSERT_TRUE(in.poll(c.keys));
        EXPECT_EQ(in.t->action_state[action_fire], c.fire) << c.what;
        EXPECT_EQ(in.t->action_state[action_left], c.left) << c.what;
    }
}

TEST(Input, StickThresholdsOnBothAxes) {
    struct AxisCase { int32_t x, y; uint32_t up, down, left, right; };
    // The stick counts from 76 on either side, and 75 is still at rest. Negative y is up, negative
    // x is left, and a diagonal sets two states.
    const AxisCase cases[] = {
        {0, -76, 1, 0, 0, 0}, {0, -75, 0, 0, 0, 0}, {0, 76, 0, 1, 0, 0}, {0, 75, 0, 0, 0, 0},
        {76, 0, 0, 0, 0, 1},  {75, 0, 0, 0, 0, 0},  {-76, 0, 0, 0, 1, 0}, {-100, 100, 0, 1, 1, 0},
    };
    for (const AxisCase& c : cases) {
        InputGame in(true);
        in.t.platform.joystick.x = c.x;
        in.t.platform.joystick.y = c.y;
        ASSERT_TRUE(in.poll({}));
        const uint32_t* state = in.t->action_state;
        EXPECT_EQ(state[4], c.up) << c.x << "," << c.y;
        EXPECT_EQ(state[5], c.down) << c.x << "," << c.y;
        EXPECT_EQ(state[6], c.left) << c.x << "," << c.y;
        EXPECT_EQ(state[7], c.right) << c.x << "," << c.y;
    }
}

TEST(Input, BindingsOutsideTheirCodesAreNeverHeld) {
    InputGame in(true);
    Game& g = *in.t;
    // The buttons are down and the stick is in a corner, so a binding read by mistake would show
    // as a state other than 0. Up and left stay 0 too, since the stick acts through the bindings.
    for (uint8_t& button : in.t.platform.joystick.buttons) button = 0x80;
    in.t.platform.joystick.x = -100;
    in.t.platform.joystick.y = -100;
    // Joystick codes 32 and 35..40 and 45 mean nothing; key codes above 255
    // must not wrap onto a real key (256 + 79 is not keypad 1).
    const uint32_t joy[8] = {32, 35, 40, 45, 255, 1000, 0xFFFFFFFFu, 31};
    for (int i = 0; i < 8; ++i) g.joy_binding[i] = joy[i];
    g.key_binding[0] = 256 + keypad_1;
    // Cut to one byte this would be 255, which is among the held keys, so a wrapped code would
    // show in state 1.
    g.key_binding[1] = 0xFFFFFFFFu;
    ASSERT_TRUE(in.poll({keypad_1, 255}));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(g.action_state[i], 0u) << i;
    EXPECT_EQ(g.action_state[7], 128u);  // button 31 is a real button
}

TEST(Input, LostKeyboardKeepsTheStatesAndFailureStops) {
    InputGame in;
    Game& g = *in.t;
    ASSERT_TRUE(in.poll({keypad_1}));
    EXPECT_EQ(g.action_state[action_fire], 128u);

    // Escape is down too, but a frame without keyboard data sees no key.
    in.t.platform.keyboard_result = KeyboardRead::lost;
    EXPECT_TRUE(in.poll({1}));
    EXPECT_EQ(g.action_state[action_fire], 128u);

    // A lost keyboard keeps the game running; a failed read makes the poll return false, as Escape
    // does.
    in.t.platform.keyboard_result = KeyboardRead::failed;
    EXPECT_FALSE(in.poll({}));
}

// Escape comes after the actions and before the volume keys and the skip.
TEST(Input, EscapeStopsAfterTheActionsAreRead) {
    InputGame in;
    Game& g = *in.t;
    g.scene = scene_play;
    g.skip_progress = 2;
    g.sound.available = true;
    g.sound.volume = -2500;
    // In play with progress 2, the held skip key would clear the stage, and the volume key would
    // give -2467; neither happens because the poll ends at Escape.
    EXPECT_FALSE(in.poll({1, keypad_1, key_volume_up, skip_chord_a[0]}));
    EXPECT_EQ(g.action_state[action_fire], 128u);
    EXPECT_EQ(g.sound.volume, -2500);
    EXPECT_EQ(g.scene, scene_play);
}

// A frame without keyboard data keeps the last states; the joystick still adds to them.
TEST(Input, WithoutKeyboardDataTheJoystickAddsToTheKeptStates) {
    InputGame in(true);
    Game& g = *in.t;
    ASSERT_TRUE(in.poll({keypad_1}));
    in.t.platform.keyboard_result = KeyboardRead::lost;
    in.t.platform.joystick.x = -100;
    ASSERT_TRUE(in.poll({}));
    EXPECT_EQ(g.action_state[action_fire], 128u);
    EXPECT_EQ(g.action_state[action_left], 1u);
}

TEST(Input, VolumeKeysWithSound) {
    struct VolumeCase { const char* what; int32_t start; std::initializer_list<int> keys; int frames; int32_t end; };
    // Each frame moves the volume by 33: ten frames from -2500 give -2170, and -9990 - 33 is held
    // at -10000. Up is applied and limited before down, so both keys at 0 give 0 and then -33.
    const VolumeCase cases[] = {
        {"F3 ten frames", -2500, {key_volume_up}, 10, -2170},
        {"F3 stops at 0", -2500, {key_volume_up}, 100, 0},
        {"F4 stops at -10000", -9990, {key_volume_down}, 1, -10000},
        {"F4 at the limit", -10000, {key_volume_down}, 3, -10000},
        {"both cancel", -2500, {key_volume_up, key_volume_down}, 5, -2500},
        {"both at 0", 0, {key_volume_up, key_volume_down}, 1, -33},
    };
    for (const VolumeCase& c : cases) {
        InputGame in;
        in.t->sound.available = true;
        in.t->sound.volume = c.start;
        in.t.platform.hold_keys(c.keys);
        // The keys are set once and stay down, so the change repeats in each frame and not just at
        // the press.
        for (int f = 0; f < c.frames; ++f) ASSERT_TRUE(poll_input(*in.t));
        EXPECT_EQ(in.t->sound.volume, c.end) << c.what;
    }
}

// The new volume is set on the mix in every frame a key is held.
TEST(Input, VolumeKeysReachTheMix) {
    InputGame in;
    Game& g = *in.t;
    open_sound(g);
    ASSERT_TRUE(g.sound.available);
    for (int f = 0; f < 10; ++f) ASSERT_TRUE(in.poll({key_volume_up}));
    EXPECT_EQ(g.sound.volume, -2170);
    EXPECT_FLOAT_EQ(g.sound.primary->gain, volume_gain(-2170));
    ASSERT_TRUE(in.poll({key_volume_down}));
    EXPECT_FLOAT_EQ(g.sound.primary->gain, volume_gain(-2203));
    close_sound(g);
}

TEST(Input, VolumeKeysDoNothingWithoutSound) {
    InputGame in;
    in.t->sound.volume = -4000;
    ASSERT_TRUE(in.poll({key_volume_up}));
    ASSERT_TRUE(in.poll({key_volume_down}));
    EXPECT_EQ(in.t->sound.volume, -4000);
}

// Holds the keys of the given chords (and extra codes) for one poll.
bool poll_chords(InputGame& in, bool a, bool b, std::initializer_list<int> extra = {}) {
    // Cleared first, so the poll sees exactly the keys named in this call.
    in.t.platform.release_all_keys();
    if (a) for (uint8_t code : skip_chord_a) in.t.platform.keys[code] = 0x80;
    if (b) for (uint8_t code : skip_chord_b) in.t.platform.keys[code] = 0x80;
    for (int code : extra) in.t.platform.keys[code] = 0x80;
    return poll_input(*in.t);
}

TEST(Input, StageSkipChordsInPlay) {
    InputGame in;
    Game& g = *in.t;
    g.scene = scene_play;

    poll_chords(in, false, true);  // chord B first does nothing
    EXPECT_EQ(g.skip_progress, 0u);
    poll_chords(in, true, false);
    EXPECT_EQ(g.skip_progress, 1u);
    // An empty frame between the chords does not reset the progress.
    poll_chords(in, false, false);
    poll_chords(in, false, true);
    EXPECT_EQ(g.skip_progress, 2u);
    EXPECT_EQ(g.scene, scene_play);
    poll_chords(in, false, false, {skip_chord_a[1]});  // only the first key of A triggers
    EXPECT_EQ(g.scene, scene_play);
    // At progress 2 the first key of chord A alone clears the stage, and the new scene starts at
    // step 0.
    poll_chords(in, false, false, {skip_chord_a[0]});
    EXPECT_EQ(g.scene, scene_stage_clear);
    EXPECT_EQ(g.scene_step, 0);
}

TEST(Input, StageSkipWithAllSixKeysInOneFrame) {
    InputGame in;
    Game& g = *in.t;
    g.scene = scene_play;
    // Chord A, chord B and the final key are checked in that order within one poll, so progress
    // runs 0, 1, 2 and the stage clears at once.
    poll_chords(in, true, true);
    EXPECT_EQ(g.skip_progress, 2u);
    EXPECT_EQ(g.scene, scene_stage_clear);
}

TEST(Input, StageSkipCompletesOnlyInPlay) {
    InputGame in;
    Game& g = *in.t;
    g.scene = scene_opening;
    g.scene_step = 3;
    // The chords count in the opening as well, but the last step needs play, so scene and step
    // stay as they were.
    poll_chords(in, true, true);
    EXPECT_EQ(g.scene, scene_opening);
    EXPECT_EQ(g.scene_step, 3);
    EXPECT_EQ(g.skip_progress, 2u);  // kept for when play comes

    g.scene = scene_play;
    g.scene_step = 0;
    poll_chords(in, false, false, {skip_chord_a[0]});
    EXPECT_EQ(g.scene, scene_stage_clear);
}

TEST(Input, SkipKeysAreSixDifferentLetters) {
    // Letter keys in scan-code numbering: Q..P, A..L, Z..M.
    auto letter = [](uint8_t c) { return (c >= 0x10 && c <= 0x19) || (c >= 0x1E && c <= 0x26) || (c >= 0x2C && c <= 0x32); };
    uint8_t all[6];
    for (int i = 0; i < 3; ++i) { all[i] = skip_chord_a[i]; all[3 + i] = skip_chord_b[i]; }
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(letter(all[i])) << i;
        // Comparing with the earlier entries covers each pair once.
        for (int j = 0; j < i; ++j) EXPECT_NE(all[i], all[j]);
    }
}

TEST(Input, AJoystickPluggedInLaterIsFound) {
    InputGame in;
    Game& g = *in.t;
    in.t.platform.joystick_attached = true;
    in.t.platform.joystick.buttons[0] = 0x80;
    int polls = 0;
    // The limit of 1000 ends the loop if no joystick is found.
    while (!g.input.joystick_ready && polls < 1000) {
        ASSERT_TRUE(in.poll({}));
        ++polls;
    }
    // The search is not made in each poll: the joystick, though attached before the first one, is
    // found on poll number joystick_retry_polls.
    EXPECT_EQ(polls, static_cast<int>(joystick_retry_polls));
    EXPECT_EQ(g.action_state[action_fire], 128u);  // read in the poll that found it

    close_input(g);
    EXPECT_FALSE(in.t.platform.joystick_open);
    EXPECT_FALSE(in.t.platform.keyboard_open);
}

}  // namespace
