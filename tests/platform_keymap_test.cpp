// The SDL scancode -> PC scan code table that keyboard bindings rely on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "input/key_names.h"
#include "platform/sdl/sdl_keymap.h"

namespace {

struct KeyCase {
    SDL_Scancode sdl;
    uint8_t code;
};

// The keys the game and its default bindings name, and one of each kind.
constexpr KeyCase named_keys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_F3, 0x3D},       {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_KP_1, 0x4F},     {SDL_SCANCODE_KP_2, 0x50},     {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_6, 0x4D},     {SDL_SCANCODE_UP, 0xC8},       {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_LEFT, 0xCB},     {SDL_SCANCODE_RIGHT, 0xCD},    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RETURN, 0x1C},   {SDL_SCANCODE_SPACE, 0x39},    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_LCTRL, 0x1D},   {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_LSHIFT, 0x2A},   {SDL_SCANCODE_RSHIFT, 0x36},   {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_RALT, 0xB8},     {SDL_SCANCODE_LGUI, 0xDB},     {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_INSERT, 0xD2},   {SDL_SCANCODE_HOME, 0xC7},     {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_DELETE, 0xD3},   {SDL_SCANCODE_END, 0xCF},      {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_F11, 0x57},      {SDL_SCANCODE_F12, 0x58},      {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_KP_0, 0x52},     {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_GRAVE, 0x29},    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_SLASH, 0x35},    {SDL_SCANCODE_APOSTROPHE, 0x28},
};

TEST(PlatformKeymap, NamedKeysHaveTheirScanCodes) {
    for (const KeyCase& key : named_keys) {
        EXPECT_EQ(scan_code_of(key.sdl), key.code) << SDL_GetScancodeName(key.sdl);
    }
}

// The main block, row by row as the keys lie: each row's codes run on by one.
TEST(PlatformKeymap, KeyboardRowsRunInScanCodeOrder) {
    struct Row {
        std::string keys;
        uint8_t first;
    };
    const Row rows[] = {{"1234567890", 0x02}, {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
    for (const Row& row : rows) {
        for (size_t i = 0; i < row.keys.size(); ++i) {
            const SDL_Scancode scancode = SDL_GetScancodeFromName(row.keys.substr(i, 1).c_str());
            ASSERT_NE(scancode, SDL_SCANCODE_UNKNOWN) << row.keys[i];
            EXPECT_EQ(scan_code_of(scancode), row.first + i) << row.keys[i];
        }
    }
    for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(scan_code_of(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + f)), 0x3B + f) << "F" << f + 1;
    }
    const SDL_Scancode keypad_rows[3][3] = {{SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9},
                                            {SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6},
                                            {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3}};
    const uint8_t keypad_first[3] = {0x47, 0x4B, 0x4F};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(scan_code_of(keypad_rows[r][c]), keypad_first[r] + c);
    }
}

TEST(PlatformKeymap, EveryKeyAndCodeAppearsOnceWithinTheKeyboardState) {
    std::set<int> scancodes;
    std::set<int> codes;
    for (const KeyName& key : key_names()) {
        EXPECT_TRUE(scancodes.insert(key.usage).second) << "scancode listed twice: " << key.label;
        EXPECT_TRUE(codes.insert(key.code).second) << "code used twice: " << int{key.code};
        EXPECT_GE(key.code, 1) << key.label;
        EXPECT_LT(key.usage, SDL_NUM_SCANCODES);
    }
}

TEST(PlatformKeymap, KeysWithoutAScanCodeGiveZero) {
    EXPECT_EQ(scan_code_of(SDL_SCANCODE_UNKNOWN), 0);
    // The ISO key beside Return shares the backslash's scan code; SDL reports it as backslash.
    EXPECT_EQ(scan_code_of(SDL_SCANCODE_NONUSHASH), 0);
}

// Keys whose code is the old platform's own number rather than the set-1
// scan code, and keys the old platform had no number for.
TEST(PlatformKeymap, KeysTakeTheOldPlatformsCodesOrNone) {
    EXPECT_EQ(scan_code_of(SDL_SCANCODE_KP_EQUALS), 0x8D);
    EXPECT_EQ(scan_code_of(SDL_SCANCODE_PRINTSCREEN), 0xB7);  // the Print Screen / SysRq key
    const SDL_Scancode without_code[] = {
        SDL_SCANCODE_SYSREQ, SDL_SCANCODE_F16, SDL_SCANCODE_F17, SDL_SCANCODE_F18,
        SDL_SCANCODE_F19, SDL_SCANCODE_F20, SDL_SCANCODE_F21, SDL_SCANCODE_F22,
        SDL_SCANCODE_F23, SDL_SCANCODE_F24, SDL_SCANCODE_LANG1, SDL_SCANCODE_LANG2,
        SDL_SCANCODE_LANG3, SDL_SCANCODE_LANG4, SDL_SCANCODE_INTERNATIONAL6,
    };
    for (SDL_Scancode scancode : without_code) EXPECT_EQ(scan_code_of(scancode), 0) << SDL_GetScancodeName(scancode);
}

TEST(PlatformKeymap, KeyboardStateTranslatesHeldKeysOnly) {
    uint8_t sdl_state[SDL_NUM_SCANCODES] = {};
    sdl_state[SDL_SCANCODE_KP_1] = 1;
    sdl_state[SDL_SCANCODE_UP] = 1;
    sdl_state[SDL_SCANCODE_NONUSHASH] = 1;  // no code: ignored
    uint8_t keys[256];
    std::fill(std::begin(keys), std::end(keys), 0x55);  // stale bytes are cleared
    translate_keyboard_state(sdl_state, SDL_NUM_SCANCODES, keys);
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(keys[code], (code == 0x4F || code == 0xC8) ? 0x80 : 0) << code;
    }

    // A shorter state than SDL's full one is not read past its end.
    uint8_t short_state[SDL_SCANCODE_A + 1] = {};
    short_state[SDL_SCANCODE_A] = 1;
    translate_keyboard_state(short_state, SDL_SCANCODE_A + 1, keys);
    EXPECT_EQ(keys[0x1E], 0x80);
    EXPECT_EQ(keys[0xC8], 0);
}

}  // namespace
