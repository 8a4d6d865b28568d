#include "setup/win32_key_codes.h"

#include <windows.h>

const KeyName* key_of_win32(uint32_t virtual_key, uint32_t flags) {
    const uint32_t scan = (flags >> 16) & 0x7F;
    const bool extended = (flags & (1u << 24)) != 0;
    // Pause comes as scan code 0x45 without the extended flag and Num Lock
    // with it: the other way round from the game's numbering.
    if (virtual_key == VK_PAUSE) return key_of_name("PAUSE");
    if (virtual_key == VK_NUMLOCK) return key_of_name("NUMLOCK");
    if (scan == 0) return nullptr;
    return key_of_code(extended ? 0x80 | scan : scan);
}
