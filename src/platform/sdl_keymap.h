// SDL's scancodes (USB HID usages) in the keyboard numbering the game keeps
// in its settings file: PC set-1 scan codes, extended keys as 0x80 | code.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

struct ScanCodePair {
    SDL_Scancode sdl;
    uint8_t code;
};

// Every SDL scancode that has a PC scan code, each code used once.
std::span<const ScanCodePair> scan_code_table();

// The game's code of an SDL scancode, 0 for a key without one.
uint8_t scan_code_of(SDL_Scancode scancode);

// Turns SDL's keyboard state (`count` entries, 1 = down) into the game's
// 256 key bytes, 0x80 = down.
void translate_keyboard_state(const uint8_t* sdl_state, int count, uint8_t keys[256]);
