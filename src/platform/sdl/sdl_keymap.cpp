/*
 * Maps SDL scancodes to the game's key codes through the shared key table.
 */
#include "platform/sdl/sdl_keymap.h"

#include <cstring>

#include "input/key_names.h"

uint8_t scan_code_of(SDL_Scancode scancode) {
    const KeyName* key = key_of_usage(scancode);
    return key == nullptr ? 0 : key->code;
}

void translate_keyboard_state(const uint8_t* sdl_state, int count, uint8_t keys[256]) {
    std::memset(keys, 0, 256);
    for (const KeyName& key : key_names()) {
        // Keys beyond the end of SDL's array stay up.
        if (key.usage < count && sdl_state[key.usage]) keys[key.code] = 0x80;
    }
}
