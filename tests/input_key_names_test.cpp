// The shared key table: each column against the numbering it claims, and
// the lookups the setup tool and the input scripts use.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "input/key_names.h"
#include "support/system_fixtures.h"

namespace {

std::string lower(std::string text) {
    // tolower takes the value of an unsigned char; a plain char may be negative, which is
    // undefined there.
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
    const std::map<std::string, int> linux_codes = linux_key_codes();
    // The main block above is checked on other platforms too; the rest needs the numbers from the
    // Linux header.
    if (linux_codes.empty()) GTEST_SKIP() << "only Linux has the header of its key codes";
    struct Case {
        const char* linux_name;
        uint8_t code;
    };
    const Case extended[] = {
        {"KPENTER", 0x9C},  {"RIGHTCTRL", 0x9D}, {"KPSLASH", 0xB5}, {"SYSRQ", 0xB7},
        {"RIGHTALT", 0xB8}, {"PAUSE", 0xC5},     {"HOME", 0xC7},    {"UP", 0xC8},
        {"PAGEUP", 0xC9},   {"LEFT", 0xCB},      {"RIGHT", 0xCD},   {"END", 0xCF},
        {"DOWN", 0xD0},     {"PAGEDOWN", 0xD1},  {"INSERT", 0xD2},  {"DELETE", 0xD3},
        {"LEFTMETA", 0xDB}, {"RIGHTMETA", 0xDC}, {"COMPOSE", 0xDD}, {"KPEQUAL", 0x8D},
        {"F13", 0x64},      {"F15", 0x66},       {"MUTE", 0xA0},    {"VOLUMEUP", 0xB0},
        {"YEN", 0x7D},      {"RO", 0x73},        {"HENKAN", 0x79},  {"MEDIA", 0xED},
    };
    for (const Case& c : extended) {
        // The number comes from the header, so a wrong event code in the table finds another key
        // or none. A name not in the header makes at throw, which fails the test.
        const KeyName* key = key_of_evdev(linux_codes.at(c.linux_name));
        ASSERT_NE(key, nullptr) << c.linux_name;
        EXPECT_EQ(key->code, c.code) << key->label;
    }
    // Both have a number in the header but no entry in the table, so the lookup must give null.
    EXPECT_EQ(key_of_evdev(linux_codes.at("F16")), nullptr);
    EXPECT_EQ(key_of_evdev(linux_codes.at("HANGEUL")), nullptr);
}

TEST(KeyNames, EveryEventCodeAndNameIsUsedOnce) {
    std::set<int> events;
    std::set<std::string> names;
    for (const KeyName& key : key_names()) {
        EXPECT_TRUE(events.insert(key.evdev).second) << key.label;
        EXPECT_TRUE(names.insert(lower(key.id)).second) << key.id;
        // Ids and labels share one set because key_of_name finds a key by either, in upper or
        // lower case. A key whose label is its id is entered once, or it would clash with itself.
        if (lower(key.label) != lower(key.id)) {
            EXPECT_TRUE(names.insert(lower(key.label)).second) << key.label;
        }
    }
}

TEST(KeyNames, LookupsFindTheSameKey) {
    const KeyName* space = key_of_name("space");
    // The lookups below must return this same table entry, not just an equal key.
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->code, 0x39);
    EXPECT_EQ(key_of_name("SPACE"), space);
    EXPECT_EQ(key_of_code(0x39), space);
    EXPECT_EQ(key_of_usage(44), space);
    EXPECT_EQ(key_of_evdev(0x39), space);  // in the main block the event code is the scan code
    EXPECT_EQ(key_of_name("Keypad 1"), key_of_code(0x4F));
    EXPECT_EQ(key_of_name("numpad1"), key_of_code(0x4F));
    EXPECT_EQ(key_of_name(""), nullptr);
    EXPECT_EQ(key_of_name("Spacebar"), nullptr);
    EXPECT_EQ(key_of_code(0), nullptr);
    EXPECT_EQ(key_of_code(0x54), nullptr);
    // 0x139 cut to one byte is 0x39, Space, so the lookup has to compare the whole number.
    EXPECT_EQ(key_of_code(0x139), nullptr);  // a binding outside 0..255
}

}  // namespace
