// SDL's scancodes (USB HID usages) in the keyboard numbering the game keeps
// in its settings file, through the shared key table (key_names.h).
#pragma once

#include <SDL.h>

#include <cstdint>

// The game's code of an SDL scancode, 0 for a key without one.
uint8_t scan_code_of(SDL_Scancode scancode);

// Turns SDL's keyboard state (`count` entries, 1 = down) into the game's
// 256 key bytes, 0x80 = down.
void translate_keyboard_state(const uint8_t* sdl_state, int count, uint8_t keys[256]);
