// The shared key table: each column against the numbering it claims, and
// the lookups the setup tool and the input scripts use.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cctype>
#include <set>
#include <string>

#include "input/key_names.h"

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(KeyNames, EventCodesAreTheLinuxKeyCodes) {
    // In the main block the event code is the set-1 scan code itself.
    for (const KeyName& key : key_names()) {
        if (key.code <= 0x58) {
            EXPECT_EQ(key.evdev, key.code) << key.label;
        }
    }
    struct Case {
        int evdev;
        uint8_t code;
    };
    const Case extended[] = {
        {KEY_KPENTER, 0x9C},  {KEY_RIGHTCTRL, 0x9D}, {KEY_KPSLASH, 0xB5}, {KEY_SYSRQ, 0xB7},
        {KEY_RIGHTALT, 0xB8}, {KEY_PAUSE, 0xC5},     {KEY_HOME, 0xC7},    {KEY_UP, 0xC8},
        {KEY_PAGEUP, 0xC9},   {KEY_LEFT, 0xCB},      {KEY_RIGHT, 0xCD},   {KEY_END, 0xCF},
        {KEY_DOWN, 0xD0},     {KEY_PAGEDOWN, 0xD1},  {KEY_INSERT, 0xD2},  {KEY_DELETE, 0xD3},
        {KEY_LEFTMETA, 0xDB}, {KEY_RIGHTMETA, 0xDC}, {KEY_COMPOSE, 0xDD}, {KEY_KPEQUAL, 0x8D},
        {KEY_F13, 0x64},      {KEY_F15, 0x66},       {KEY_MUTE, 0xA0},    {KEY_VOLUMEUP, 0xB0},
        {KEY_YEN, 0x7D},      {KEY_RO, 0x73},        {KEY_HENKAN, 0x79},  {KEY_MEDIA, 0xED},
    };
    for (const Case& c : extended) {
        const KeyName* key = key_of_evdev(c.evdev);
        ASSERT_NE(key, nullptr) << c.evdev;
        EXPECT_EQ(key->code, c.code) << key->label;
    }
    EXPECT_EQ(key_of_evdev(KEY_F16), nullptr);
    EXPECT_EQ(key_of_evdev(KEY_HANGEUL), nullptr);
}

TEST(KeyNames, EveryEventCodeAndNameIsUsedOnce) {
    std::set<int> events;
    std::set<std::string> names;
    for (const KeyName& key : key_names()) {
        EXPECT_TRUE(events.insert(key.evdev).second) << key.label;
        EXPECT_TRUE(names.insert(lower(key.id)).second) << key.id;
        if (lower(key.label) != lower(key.id)) {
            EXPECT_TRUE(names.insert(lower(key.label)).second) << key.label;
        }
    }
}

TEST(KeyNames, LookupsFindTheSameKey) {
    const KeyName* space = key_of_name("space");
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->code, 0x39);
    EXPECT_EQ(key_of_name("SPACE"), space);
    EXPECT_EQ(key_of_code(0x39), space);
    EXPECT_EQ(key_of_usage(44), space);
    EXPECT_EQ(key_of_evdev(KEY_SPACE), space);
    EXPECT_EQ(key_of_name("Keypad 1"), key_of_code(0x4F));
    EXPECT_EQ(key_of_name("numpad1"), key_of_code(0x4F));
    EXPECT_EQ(key_of_name(""), nullptr);
    EXPECT_EQ(key_of_name("Spacebar"), nullptr);
    EXPECT_EQ(key_of_code(0), nullptr);
    EXPECT_EQ(key_of_code(0x54), nullptr);
    EXPECT_EQ(key_of_code(0x139), nullptr);  // a binding outside 0..255
}

}  // namespace
