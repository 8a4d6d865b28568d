/*
 * Checks how save_sound_switch changes one byte of the settings file and leaves the rest as it
 * was. Each test puts a file, or something that is not one, at the path, calls the function and
 * compares both the returned state and the bytes on disk. A file too short to reach the switch is
 * first filled up with the defaults the game would have used, and a refused or failed save leaves
 * the old content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "formats/settings_layout.h"
#include "sonvale/sound_switch_file.h"
#include "support/fixtures.h"
#include "support/system_fixtures.h"

namespace {

// Every byte differs from its neighbours, and up to 96 bytes none is 0 or 1, so a written switch
// or a zero fill cannot pass for old content.
std::vector<uint8_t> bytes_of_length(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
    return bytes;
}

}  // namespace

TEST(SonvaleFile, WritesOnlyByteFive) {
    TempGameDir dir;
    std::string reason;
    for (bool checked : {true, false}) {
        const std::vector<uint8_t> before = bytes_of_length(70);
        write_file(settings_file_path, before);
        ASSERT_EQ(save_sound_switch(settings_file_path, checked, reason), SoundSwitchSave::saved);
        std::vector<uint8_t> expected = before;
        expected[5] = checked ? 1 : 0;
        EXPECT_EQ(read_file(settings_file_path), expected);
    }
}

TEST(SonvaleFile, AFiveByteFileGrowsToSix) {
    TempGameDir dir;
    std::string reason;
    write_file(settings_file_path, bytes_of_length(5));
    ASSERT_EQ(save_sound_switch(settings_file_path, false, reason), SoundSwitchSave::saved);
    std::vector<uint8_t> expected = bytes_of_length(5);
    expected.push_back(0);
    EXPECT_EQ(read_file(settings_file_path), expected);
}

TEST(SonvaleFile, AFileShorterThanFiveBytesKeepsWhatTheGameReadsFromIt) {
    // The game takes the defaults where a short file ends: the bytes up to
    // the switch are filled as the game took them, never with zeros (a zero
    // frame delay and the loudest volume).
    std::string reason;
    // With 3 bytes the file holds the delay and the low half of the volume: A0 A1 A2 becomes A0 A1
    // A2 FF FF 00, the FF bytes being the high half of the default volume.
    for (size_t length = 0; length < settings_sound_switch_at; ++length) {
        SCOPED_TRACE(length);
        TempGameDir dir;
        const std::vector<uint8_t> before = bytes_of_length(length);
        write_file(settings_file_path, before);
        ASSERT_EQ(save_sound_switch(settings_file_path, false, reason), SoundSwitchSave::saved);
        const std::vector<uint8_t> after = read_file(settings_file_path);
        ASSERT_EQ(after.size(), settings_sound_switch_at + 1);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        // Compares what the game would read before and after the save: only the switch may differ.
        SettingsBytes expected = settings_over_defaults(before.data(), before.size());
        expected[settings_sound_switch_at] = 0;
        EXPECT_EQ(settings_over_defaults(after.data(), after.size()), expected);
    }
}

TEST(SonvaleFile, CannotOpenChangesNothingAndSaysWhy) {
    TempGameDir dir;
    std::string reason;
    // Missing: never created.
    EXPECT_EQ(save_sound_switch(settings_file_path, true, reason), SoundSwitchSave::cannot_open);
    EXPECT_EQ(reason, "does not exist");
    EXPECT_FALSE(file_exists(settings_file_path));
    // Read-only.
    write_file(settings_file_path, bytes_of_length(70));
    set_file_mode(settings_file_path, 0444);
    EXPECT_EQ(save_sound_switch(settings_file_path, false, reason), SoundSwitchSave::cannot_open);
    EXPECT_EQ(reason, "is read-only");
    set_file_mode(settings_file_path, 0644);
    EXPECT_EQ(read_file(settings_file_path), bytes_of_length(70));
    // A directory in its place.
    std::filesystem::remove(settings_file_path);
    std::filesystem::create_directory(settings_file_path);
    EXPECT_EQ(save_sound_switch(settings_file_path, true, reason), SoundSwitchSave::cannot_open);
    EXPECT_EQ(reason, "is a directory");
}

TEST(SonvaleFile, AFailedWriteIsReported) {
    if (!FileSizeLimit::exists()) GTEST_SKIP() << "Windows has no limit that makes a write fail as on a full disk";
    // A five-byte file that may not grow: the byte at offset 5 cannot be written.
    TempGameDir dir;
    write_file(settings_file_path, bytes_of_length(5));
    std::string reason;
    // Declared outside the block so that the size limit is lifted before the checks run and the
    // file is read back.
    SoundSwitchSave saved{};
    {
        FileSizeLimit five(5);
        saved = save_sound_switch(settings_file_path, true, reason);
    }
    EXPECT_EQ(saved, SoundSwitchSave::write_failed);
    // The wording comes from the system, so only its presence is checked.
    EXPECT_NE(reason, "");
    EXPECT_EQ(read_file(settings_file_path), bytes_of_length(5));
}

TEST(SonvaleFile, WhatIsNoFileIsNotWaitedOn) {
    TempGameDir dir;
    std::string reason;
    // Opening a pipe for writing normally blocks until a reader comes, so a mistake here would
    // show as a hang. The pipe's name is taken from make_named_pipe because it need not be the
    // path asked for.
    EXPECT_EQ(save_sound_switch(make_named_pipe(settings_file_path).c_str(), true, reason), SoundSwitchSave::cannot_open);
    EXPECT_EQ(save_sound_switch(device_path(), true, reason), SoundSwitchSave::cannot_open);
}
