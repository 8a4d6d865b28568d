// A Win32 key message mapped to the game's key table: the scan code and the
// extended-key flag of its lParam are the game's own numbering (a set-1
// scan code, 0x80 | code when extended), but for the two keys Windows
// numbers the other way round.
#pragma once

#include <cstdint>

#include "input/key_names.h"

// The key of a WM_KEYDOWN or WM_SYSKEYDOWN (`virtual_key` its wParam,
// `flags` its lParam), or nullptr when the game reads no such key.
const KeyName* key_of_win32(uint32_t virtual_key, uint32_t flags);
