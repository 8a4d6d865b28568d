// The setup tool's key capture on Windows: Win32 key messages read as the
// game's scan codes through the one key table.
#include <gtest/gtest.h>

#include <windows.h>

#include "setup/win32_key_codes.h"

namespace {

// A WM_KEYDOWN's lParam: one press of the key with that scan code.
uint32_t key_down_flags(uint32_t scan, bool extended) { return 1u | (scan << 16) | (extended ? 1u << 24 : 0u); }

TEST(SetupWin32Keys, KeyMessagesReadAsTheGamesCodes) {
    struct Case {
        UINT virtual_key;
        uint32_t scan;
        bool extended;
        const char* expected;  // the key's id in the table, or nullptr
    };
    const Case cases[] = {
        {'Z', 0x2C, false, "Z"},
        {VK_SPACE, 0x39, false, "SPACE"},
        {VK_NUMPAD1, 0x4F, false, "NUMPAD1"},
        // The extended flag tells keypad Enter, Right Ctrl and the cursor
        // keys from Return, Left Ctrl and the keypad's digits.
        {VK_RETURN, 0x1C, true, "NUMPADENTER"},
        {VK_RETURN, 0x1C, false, "RETURN"},
        {VK_CONTROL, 0x1D, true, "RCONTROL"},
        {VK_UP, 0x48, true, "UP"},
        {VK_NUMPAD8, 0x48, false, "NUMPAD8"},
        {VK_SNAPSHOT, 0x37, true, "SYSRQ"},
        {VK_MULTIPLY, 0x37, false, "MULTIPLY"},
        // Pause and Num Lock share scan code 0x45, with the flag the other way round.
        {VK_PAUSE, 0x45, false, "PAUSE"},
        {VK_NUMLOCK, 0x45, true, "NUMLOCK"},
        // No scan code, or one the game has no key for.
        {VK_VOLUME_MUTE, 0, false, nullptr},
        {'A', 0x01, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scan);
        const KeyName* key = key_of_win32(c.virtual_key, key_down_flags(c.scan, c.extended));
        if (c.expected == nullptr) {
            EXPECT_EQ(key, nullptr);
        } else {
            ASSERT_NE(key, nullptr);
            EXPECT_STREQ(key->id, c.expected);
        }
    }
}

}  // namespace
