/*
 * Finds a key's row from whichever number or name the caller has, so scan codes, HID usages, event
 * codes and names translate into each other by way of one row. The lookups share find_key, which
 * walks the table from the front and gives the first row its test accepts. The table is constant
 * and lives as long as the program, so callers may keep pointers to its rows and never free them.
 * Rows stand in order of scan code, but no lookup relies on that.
 */
#include "input/key_names.h"

#include <algorithm>
#include <cctype>

namespace {

// Codes 0x01-0x58 are PC set-1 scan codes, and there the Linux event code is
// the same number. Extended keys are 0x80 | their 0xE0-prefixed set-1 code.
// Keys the old platform had no scan code for (F16-F24, the Korean and some
// Japanese keys, the ancient SysReq usage) are not listed: they bind nothing.
constexpr KeyName table[] = {
    {0x01, 41, 1, "ESCAPE", "Escape"},
    {0x02, 30, 2, "1", "1"}, {0x03, 31, 3, "2", "2"}, {0x04, 32, 4, "3", "3"},
    {0x05, 33, 5, "4", "4"}, {0x06, 34, 6, "5", "5"}, {0x07, 35, 7, "6", "6"},
    {0x08, 36, 8, "7", "7"}, {0x09, 37, 9, "8", "8"}, {0x0A, 38, 10, "9", "9"},
    {0x0B, 39, 11, "0", "0"},
    {0x0C, 45, 12, "MINUS", "-"}, {0x0D, 46, 13, "EQUALS", "="},
    {0x0E, 42, 14, "BACK", "Backspace"}, {0x0F, 43, 15, "TAB", "Tab"},
    {0x10, 20, 16, "Q", "Q"}, {0x11, 26, 17, "W", "W"}, {0x12, 8, 18, "E", "E"},
    {0x13, 21, 19, "R", "R"}, {0x14, 23, 20, "T", "T"}, {0x15, 28, 21, "Y", "Y"},
    {0x16, 24, 22, "U", "U"}, {0x17, 12, 23, "I", "I"}, {0x18, 18, 24, "O", "O"},
    {0x19, 19, 25, "P", "P"},
    {0x1A, 47, 26, "LBRACKET", "["}, {0x1B, 48, 27, "RBRACKET", "]"},
    {0x1C, 40, 28, "RETURN", "Return"}, {0x1D, 224, 29, "LCONTROL", "Left Ctrl"},
    {0x1E, 4, 30, "A", "A"}, {0x1F, 22, 31, "S", "S"}, {0x20, 7, 32, "D", "D"},
    {0x21, 9, 33, "F", "F"}, {0x22, 10, 34, "G", "G"}, {0x23, 11, 35, "H", "H"},
    {0x24, 13, 36, "J", "J"}, {0x25, 14, 37, "K", "K"}, {0x26, 15, 38, "L", "L"},
    {0x27, 51, 39, "SEMICOLON", ";"}, {0x28, 52, 40, "APOSTROPHE", "'"},
    {0x29, 53, 41, "GRAVE", "`"}, {0x2A, 225, 42, "LSHIFT", "Left Shift"},
    {0x2B, 49, 43, "BACKSLASH", "\\"},
    {0x2C, 29, 44, "Z", "Z"}, {0x2D, 27, 45, "X", "X"}, {0x2E, 6, 46, "C", "C"},
    {0x2F, 25, 47, "V", "V"}, {0x30, 5, 48, "B", "B"}, {0x31, 17, 49, "N", "N"},
    {0x32, 16, 50, "M", "M"},
    {0x33, 54, 51, "COMMA", ","}, {0x34, 55, 52, "PERIOD", "."}, {0x35, 56, 53, "SLASH", "/"},
    {0x36, 229, 54, "RSHIFT", "Right Shift"}, {0x37, 85, 55, "MULTIPLY", "Keypad *"},
    {0x38, 226, 56, "LMENU", "Left Alt"}, {0x39, 44, 57, "SPACE", "Space"},
    {0x3A, 57, 58, "CAPITAL", "Caps Lock"},
    {0x3B, 58, 59, "F1", "F1"}, {0x3C, 59, 60, "F2", "F2"}, {0x3D, 60, 61, "F3", "F3"},
    {0x3E, 61, 62, "F4", "F4"}, {0x3F, 62, 63, "F5", "F5"}, {0x40, 63, 64, "F6", "F6"},
    {0x41, 64, 65, "F7", "F7"}, {0x42, 65, 66, "F8", "F8"}, {0x43, 66, 67, "F9", "F9"},
    {0x44, 67, 68, "F10", "F10"},
    {0x45, 83, 69, "NUMLOCK", "Num Lock"}, {0x46, 71, 70, "SCROLL", "Scroll Lock"},
    {0x47, 95, 71, "NUMPAD7", "Keypad 7"}, {0x48, 96, 72, "NUMPAD8", "Keypad 8"},
    {0x49, 97, 73, "NUMPAD9", "Keypad 9"}, {0x4A, 86, 74, "SUBTRACT", "Keypad -"},
    {0x4B, 92, 75, "NUMPAD4", "Keypad 4"}, {0x4C, 93, 76, "NUMPAD5", "Keypad 5"},
    {0x4D, 94, 77, "NUMPAD6", "Keypad 6"}, {0x4E, 87, 78, "ADD", "Keypad +"},
    {0x4F, 89, 79, "NUMPAD1", "Keypad 1"}, {0x50, 90, 80, "NUMPAD2", "Keypad 2"},
    {0x51, 91, 81, "NUMPAD3", "Keypad 3"}, {0x52, 98, 82, "NUMPAD0", "Keypad 0"},
    {0x53, 99, 83, "DECIMAL", "Keypad ."},
    {0x56, 100, 86, "OEM_102", "ISO \\ (beside Left Shift)"},
    {0x57, 68, 87, "F11", "F11"}, {0x58, 69, 88, "F12", "F12"},
    {0x64, 104, 183, "F13", "F13"}, {0x65, 105, 184, "F14", "F14"}, {0x66, 106, 185, "F15", "F15"},
    {0x70, 136, 93, "KANA", "Katakana/Hiragana"}, {0x73, 135, 89, "ABNT_C1", "Ro"},
    {0x79, 138, 92, "CONVERT", "Henkan"}, {0x7B, 139, 94, "NOCONVERT", "Muhenkan"},
    {0x7D, 137, 124, "YEN", "Yen"}, {0x7E, 133, 121, "ABNT_C2", "Keypad ,"},
    {0x8D, 103, 117, "NUMPADEQUALS", "Keypad ="},
    {0x90, 259, 165, "PREVTRACK", "Previous Track"}, {0x99, 258, 163, "NEXTTRACK", "Next Track"},
    {0x9C, 88, 96, "NUMPADENTER", "Keypad Enter"}, {0x9D, 228, 97, "RCONTROL", "Right Ctrl"},
    {0xA0, 127, 113, "MUTE", "Mute"}, {0xA1, 266, 140, "CALCULATOR", "Calculator"},
    {0xA2, 261, 164, "PLAYPAUSE", "Play/Pause"}, {0xA4, 260, 166, "MEDIASTOP", "Stop"},
    {0xAE, 129, 114, "VOLUMEDOWN", "Volume Down"}, {0xB0, 128, 115, "VOLUMEUP", "Volume Up"},
    {0xB2, 269, 172, "WEBHOME", "Browser Home"},
    {0xB5, 84, 98, "DIVIDE", "Keypad /"}, {0xB7, 70, 99, "SYSRQ", "Print Screen/SysRq"},
    {0xB8, 230, 100, "RMENU", "Right Alt"}, {0xC5, 72, 119, "PAUSE", "Pause"},
    {0xC7, 74, 102, "HOME", "Home"}, {0xC8, 82, 103, "UP", "Up"}, {0xC9, 75, 104, "PRIOR", "Page Up"},
    {0xCB, 80, 105, "LEFT", "Left"}, {0xCD, 79, 106, "RIGHT", "Right"},
    {0xCF, 77, 107, "END", "End"}, {0xD0, 81, 108, "DOWN", "Down"}, {0xD1, 78, 109, "NEXT", "Page Down"},
    {0xD2, 73, 110, "INSERT", "Insert"}, {0xD3, 76, 111, "DELETE", "Delete"},
    {0xDB, 227, 125, "LWIN", "Left Super"}, {0xDC, 231, 126, "RWIN", "Right Super"},
    {0xDD, 101, 127, "APPS", "Menu"}, {0xDE, 102, 116, "POWER", "Power"}, {0xDF, 282, 142, "SLEEP", "Sleep"},
    {0xE5, 268, 217, "WEBSEARCH", "Browser Search"}, {0xE6, 274, 156, "WEBFAVORITES", "Browser Favourites"},
    {0xE7, 273, 173, "WEBREFRESH", "Browser Refresh"}, {0xE8, 272, 128, "WEBSTOP", "Browser Stop"},
    {0xE9, 271, 159, "WEBFORWARD", "Browser Forward"}, {0xEA, 270, 158, "WEBBACK", "Browser Back"},
    {0xEB, 267, 157, "MYCOMPUTER", "My Computer"}, {0xEC, 265, 155, "MAIL", "Mail"},
    {0xED, 263, 226, "MEDIASELECT", "Media Select"},
};

// A template because each caller passes its own lambda, and every lambda has a type of its own.
// The search stops at the first row that fits, so a value listed twice would give the earlier row.
template <typename Match>
const KeyName* find_key(Match match) {
    const KeyName* key = std::find_if(std::begin(table), std::end(table), match);
    // std::find_if marks a miss with the pointer one past the last row, which must not be read;
    // callers get nullptr instead.
    return key == std::end(table) ? nullptr : key;
}

// This form of std::equal takes both ends and so compares lengths as well: "F1" does not match
// "F10", and neither string is read past its end.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // std::tolower needs a value that fits unsigned char. A plain char above 0x7F may be
        // negative, so it is converted first.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

// The span looks at the table itself; no row is copied.
std::span<const KeyName> key_names() { return table; }

// The code is compared at its full 32 bits, not cut to the byte the row stores: 0x101 finds
// nothing instead of turning into 0x01, Escape. The extended bit keeps twin keys apart: 0x1C is
// Return, and 0x80 | 0x1C = 0x9C is Keypad Enter.
const KeyName* key_of_code(uint32_t code) {
    return find_key([&](const KeyName& key) { return key.code == code; });
}

// The row's usage widens to int for the comparison, so a negative or too large number simply finds
// nothing.
const KeyName* key_of_usage(int usage) {
    return find_key([&](const KeyName& key) { return key.usage == usage; });
}

// Takes the bare event code: an X11 keycode needs its 8 taken off first, so 36 becomes 28, which
// is Return.
const KeyName* key_of_evdev(int evdev) {
    return find_key([&](const KeyName& key) { return key.evdev == evdev; });
}

// Each row is tried by id and then by label before the next one: "prior" and "PAGE UP" both give
// the row of 0xC9. An empty name finds nothing, as no row has an empty id or label.
const KeyName* key_of_name(std::string_view name) {
    return find_key([&](const KeyName& key) {
        return same_ignoring_case(name, key.id) || same_ignoring_case(name, key.label);
    });
}
