// Keyboard and joystick, reduced to the eight action states; the escape key,
// the volume keys and the hidden stage skip.
#pragma once

#include <cstdint>

struct Game;

struct InputRecord {
    bool input = false;
    bool keyboard = false;
    bool joystick = false;
    bool keyboard_ready = false;
    bool joystick_ready = false;
    uint8_t keys[256] = {};  // the keyboard state of the last read with data
};

enum Action { action_fire = 0, action_jump = 1, action_left = 6, action_right = 7, action_count = 8 };

void open_input(Game& game);
// False ends the game: the escape key, or a keyboard read that fails.
bool poll_input(Game& game);
void close_input(Game& game);
