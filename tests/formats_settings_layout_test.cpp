// The settings file as each of its readers and writers takes it: the game,
// wendrix2-setup and Sonvale agree on every byte, whatever the file's length.
#include <gtest/gtest.h>

#include <vector>

#include "formats/settings_layout.h"
#include "setup/bindings_file.h"
#include "shell/settings.h"
#include "sonvale/sound_switch_file.h"
#include "support/fixtures.h"

namespace {

// Gives each byte its own value, 0x61 for the first and one more for each after it, so that a
// binding read from the wrong offset does not match. Values repeat only past 256 bytes.
std::vector<uint8_t> numbered_bytes(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(0x61 + i);
    return bytes;
}

TEST(SettingsLayout, TheSetupToolReadsTheBindingsAsTheGameDoesAtEveryLength) {
    for (const size_t length : {1u, 5u, 6u, 9u, 10u, 37u, 38u, 41u, 69u, 70u, 75u}) {
        SCOPED_TRACE(length);
        TempGameDir dir;
        write_file(settings_file_path, numbered_bytes(length));
        TestGame t;
        Game& game = *t;
        ASSERT_TRUE(read_settings(game));
        // Only the two readers' results are compared, so a binding that a short file cuts off must
        // come out alike in both, whatever value it gets.
        const BindingsLoad load = load_bindings(settings_file_path);
        for (size_t i = 0; i < settings_binding_count; ++i) {
            EXPECT_EQ(load.bindings.key[i], game.key_binding[i]) << "key " << i;
            EXPECT_EQ(load.bindings.joy[i], game.joy_binding[i]) << "joy " << i;
        }
        // With exactly settings_sound_switch_at bytes the file ends just before the switch, and
        // the sound stays on. One byte more puts a numbered byte there, which reads as off.
        EXPECT_EQ(game.sound_switch, length <= settings_sound_switch_at);
    }
}

TEST(SettingsLayout, TheGameHearsWhatSonvaleAndTheSetupToolWrite) {
    TempGameDir dir;
    write_file(settings_file_path, numbered_bytes(settings_file_size));
    Bindings bindings = default_bindings();
    bindings.key[0] = 0x39;
    bindings.joy[7] = 5;
    ASSERT_TRUE(save_bindings(settings_file_path, bindings).ok());
    for (const bool on : {true, false}) {
        // The bindings are saved once, before the loop, so their checks below also show that
        // neither write of the switch disturbs them.
        ASSERT_EQ(save_sound_switch(settings_file_path, on), SoundSwitchSave::saved);
        TestGame t;
        Game& game = *t;
        ASSERT_TRUE(read_settings(game));
        EXPECT_EQ(game.sound_switch, on);
        EXPECT_EQ(game.key_binding[0], 0x39u);
        EXPECT_EQ(game.joy_binding[7], 5u);
        EXPECT_EQ(game.frame_delay, 0x61);  // the first byte, as it was
    }
}

}  // namespace
