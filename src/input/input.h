// Keyboard and joystick, reduced to the eight action states; the escape key,
// the volume keys and the hidden stage skip.
#pragma once

#include <cstdint>

struct Game;
struct JoystickState;

enum Action { action_fire = 0, action_jump = 1, action_left = 6, action_right = 7, action_count = 8 };

// Keyboard scan codes the poll itself looks at.
constexpr uint8_t key_escape = 0x01;
constexpr uint8_t key_volume_up = 0x3D;    // F3
constexpr uint8_t key_volume_down = 0x3E;  // F4

// The hidden stage skip: chord A, then chord B, then the first key of chord A.
constexpr uint8_t skip_chord_a[3] = {0x25, 0x2C, 0x16};
constexpr uint8_t skip_chord_b[3] = {0x23, 0x10, 0x18};

// A joystick plugged in after start-up is looked for once in this many polls.
constexpr uint32_t joystick_retry_polls = 60;

// What a joystick code adds to its action: 128 for a held button (codes 0-31),
// 1 for a stick direction past three quarters (41 up, 42 down, 43 left,
// 44 right), 0 otherwise.
uint32_t joystick_contribution(const JoystickState& joystick, uint32_t code);

// Sees each poll once the devices are read, before the poll acts on its own
// keys: it may note what the player did, or put recorded input in its place
// (the action states, the keys in InputRecord.keys and whether the keyboard
// gave data). Set in Game.poll_tap; the game itself never sets one.
class PollTap {
public:
    virtual ~PollTap() = default;
    virtual void tap(Game& game, bool& keyboard_data) = 0;
};

void open_input(Game& game);
// False ends the game: the escape key, or a keyboard read that fails.
bool poll_input(Game& game);
void close_input(Game& game);
