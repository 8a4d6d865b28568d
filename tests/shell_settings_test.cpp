#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

#include "shell/settings.h"
#include "support/fixtures.h"
#include "support/system_fixtures.h"

namespace {

constexpr const char* settings_path = "dat/wdcnf.gxf";

// A whole 70-byte file: frame delay, volume, switch byte, then key bindings
// 1..8 and joystick bindings 11..18, so every field is told apart.
std::vector<uint8_t> full_settings(uint8_t frame_delay, int32_t volume, uint8_t switch_byte) {
    std::vector<uint8_t> bytes(70, 0);
    bytes[0] = frame_delay;
    for (int k = 0; k < 4; ++k) bytes[1 + k] = static_cast<uint8_t>(static_cast<uint32_t>(volume) >> (8 * k));
    bytes[5] = switch_byte;
    for (int i = 0; i < 8; ++i) {
        bytes[6 + 4 * i] = static_cast<uint8_t>(1 + i);
        bytes[38 + 4 * i] = static_cast<uint8_t>(11 + i);
    }
    return bytes;
}

TEST(Settings, DefaultsAndSizeTablesWithoutAFile) {
    TempGameDir dir;
    TestGame t;
    Game& g = *t;
    g.frame_delay = 99;
    g.sound_switch = false;
    g.sound.volume = -1234;

    EXPECT_FALSE(read_settings(g));
    EXPECT_EQ(g.frame_delay, 10);
    EXPECT_TRUE(g.sound_switch);
    EXPECT_EQ(g.sound.volume, -2500);  // the volume a new device opens at
    const uint32_t keys[8] = {79, 80, 81, 77, 200, 208, 203, 205};
    const uint32_t joys[8] = {0, 1, 2, 3, 41, 42, 43, 44};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(g.key_binding[i], keys[i]) << i;
        EXPECT_EQ(g.joy_binding[i], joys[i]) << i;
    }
    const int body[4][2] = {{17, 44}, {17, 38}, {17, 36}, {40, 19}};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(g.player_body_size[p].right, body[p][0]) << p;
        EXPECT_EQ(g.player_body_size[p].bottom, body[p][1]) << p;
    }
    EXPECT_EQ(g.shot_size.right, 23);
    EXPECT_EQ(g.shot_size.bottom, 11);
    const int objects[10][2] = {{28, 28}, {28, 28}, {32, 32}, {32, 32}, {32, 32},
                                {19, 19}, {13, 7},  {32, 23}, {32, 23}, {100, 100}};
    for (int o = 0; o < 10; ++o) {
        EXPECT_EQ(g.object_size[o].left, 0);
        EXPECT_EQ(g.object_size[o].top, 0);
        EXPECT_EQ(g.object_size[o].right, objects[o][0]) << o;
        EXPECT_EQ(g.object_size[o].bottom, objects[o][1]) << o;
    }
    EXPECT_FALSE(file_exists(settings_path));  // reading never creates the file
}

struct LengthCase {
    size_t length;
    uint8_t switch_byte;
    uint8_t frame_delay;
    int32_t volume;
    bool sound_switch;
    uint32_t key0;
    uint32_t joy7;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << "a file of " << c.length << " bytes"; }

class SettingsLength : public testing::TestWithParam<LengthCase> {};

// A file of any length is read as far as it reaches; byte 5 means on only when
// it is exactly 1.
TEST_P(SettingsLength, ReadsAsFarAsTheFileReaches) {
    const LengthCase c = GetParam();
    TempGameDir dir;
    std::vector<uint8_t> bytes = full_settings(25, -3000, c.switch_byte);
    bytes.resize(c.length, 0x5A);
    write_file(settings_path, bytes);
    TestGame t;
    Game& g = *t;

    EXPECT_TRUE(read_settings(g));
    EXPECT_EQ(g.frame_delay, c.frame_delay);
    EXPECT_EQ(g.sound.volume, c.volume);
    EXPECT_EQ(g.sound_switch, c.sound_switch);
    EXPECT_EQ(g.key_binding[0], c.key0);
    EXPECT_EQ(g.joy_binding[7], c.joy7);
}

// -3000 is 0xFFFFF448; the default -2500 is 0xFFFFF63C: a short volume keeps
// the default's high bytes.
INSTANTIATE_TEST_SUITE_P(
    Lengths, SettingsLength,
    testing::Values(LengthCase{0, 1, 10, -2500, true, 79, 44},
                    LengthCase{1, 1, 25, -2500, true, 79, 44},
                    LengthCase{3, 1, 25, static_cast<int32_t>(0xFFFFF448u), true, 79, 44},
                    LengthCase{5, 0, 25, -3000, true, 79, 44},
                    LengthCase{6, 1, 25, -3000, true, 79, 44},
                    LengthCase{6, 0, 25, -3000, false, 79, 44},
                    LengthCase{6, 2, 25, -3000, false, 79, 44},
                    LengthCase{6, 255, 25, -3000, false, 79, 44},
                    LengthCase{7, 1, 25, -3000, true, 1, 44},
                    LengthCase{70, 1, 25, -3000, true, 1, 18},
                    LengthCase{100, 0, 25, -3000, false, 1, 18}));

TEST(Settings, WriteKeepsEverythingAfterTheVolume) {
    TempGameDir dir;
    std::vector<uint8_t> bytes = full_settings(25, -3000, 1);
    bytes.resize(100, 0xA5);  // bytes past the layout are kept too
    write_file(settings_path, bytes);
    TestGame t;
    Game& g = *t;
    ASSERT_TRUE(read_settings(g));
    g.sound.volume = -2170;

    EXPECT_TRUE(write_settings(g));
    std::vector<uint8_t> expected = bytes;
    const uint32_t volume = static_cast<uint32_t>(-2170);
    for (int k = 0; k < 4; ++k) expected[1 + k] = static_cast<uint8_t>(volume >> (8 * k));
    EXPECT_EQ(read_file(settings_path), expected);
}

TEST(Settings, MissingFileIsCreatedWithFiveBytes) {
    TempGameDir dir;
    TestGame t;
    Game& g = *t;
    read_settings(g);
    g.sound.volume = -2500;

    EXPECT_TRUE(write_settings(g));
    EXPECT_EQ(read_file(settings_path), (std::vector<uint8_t>{10, 0x3C, 0xF6, 0xFF, 0xFF}));

    // The next start takes the delay and volume from it, the rest by default.
    TestGame next;
    EXPECT_TRUE(read_settings(*next));
    EXPECT_EQ(next->sound.volume, -2500);
    EXPECT_TRUE(next->sound_switch);
    EXPECT_EQ(next->key_binding[0], 79u);
}

TEST(Settings, ADirectoryInPlaceOfTheFileLeavesTheDefaults) {
    TempGameDir dir;
    std::filesystem::create_directory(settings_path);
    TestGame t;
    Game& g = *t;

    EXPECT_FALSE(read_settings(g));
    EXPECT_EQ(g.frame_delay, 10);
    EXPECT_TRUE(g.sound_switch);
    EXPECT_EQ(g.key_binding[0], 79u);
    EXPECT_FALSE(write_settings(g));
    EXPECT_TRUE(std::filesystem::is_directory(settings_path));
}

// The write runs out of room (a full disk, as far as the game can tell).
struct NoRoomToWrite : FileSizeLimit {
    NoRoomToWrite() : FileSizeLimit(0) {}
};

TEST(Settings, AFailedWriteNeverLeavesAShorterFile) {
    if (!FileSizeLimit::exists()) GTEST_SKIP() << "Windows has no limit that makes a write fail as on a full disk";
    TempGameDir dir;
    TestGame t;
    Game& g = *t;
    read_settings(g);
    {
        NoRoomToWrite full;
        EXPECT_FALSE(write_settings(g));
    }
    EXPECT_FALSE(std::filesystem::exists(settings_path));  // not even an empty one
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(settings_path).parent_path()));

    const std::vector<uint8_t> bytes = full_settings(25, -3000, 1);
    write_file(settings_path, bytes);
    g.sound.volume = -100;
    {
        NoRoomToWrite full;
        EXPECT_FALSE(write_settings(g));
    }
    EXPECT_EQ(read_file(settings_path), bytes);
}

// As Sonvale does: no write bits means read-only, for root as for anyone.
TEST(Settings, AFileWithoutWriteBitsIsNeverWritten) {
    TempGameDir dir;
    const std::vector<uint8_t> bytes = full_settings(25, -3000, 1);
    write_file(settings_path, bytes);
    set_file_mode(settings_path, 0444);
    TestGame t;
    Game& g = *t;
    EXPECT_TRUE(read_settings(g));
    g.sound.volume = -100;
    EXPECT_FALSE(write_settings(g));
    EXPECT_EQ(read_file(settings_path), bytes);
    if (files_have_modes()) {
        EXPECT_EQ(std::filesystem::status(settings_path).permissions(), std::filesystem::perms(0444));
    }
}

// A linked settings file stays a link: the file it names takes the write.
TEST(Settings, TheWriteGoesThroughALink) {
    TempGameDir dir;
    const std::vector<uint8_t> bytes = full_settings(25, -3000, 1);
    write_file("dat/kept.gxf", bytes);
    if (!make_symlink("kept.gxf", settings_path)) GTEST_SKIP() << "this system makes no symbolic links";
    TestGame t;
    Game& g = *t;
    ASSERT_TRUE(read_settings(g));
    g.sound.volume = -100;
    ASSERT_TRUE(write_settings(g));
    EXPECT_TRUE(std::filesystem::is_symlink(settings_path));
    EXPECT_EQ(read_file("dat/kept.gxf")[1], 0x9C);
}

// Each failure is one line naming the file and the system's reason; the file
// is left as it was.
TEST(Settings, FailuresAreOneLineEach) {
    struct Case {
        const char* name;
        std::function<bool()> make;  // false: not on this system
        const char* read_line;   // "" when the read is quiet
        const char* write_line;
    };
    const std::vector<Case> cases = {
        {"a file far too large",
         [] {
             write_file(settings_path, {});
             std::filesystem::resize_file(settings_path, 1u << 30);
             return true;
         },
         "wendrix2: dat/wdcnf.gxf: is larger than 4096 bytes, the most allowed; the defaults are used\n",
         "wendrix2: dat/wdcnf.gxf: is larger than 4096 bytes, the most allowed; the volume of this run is not "
         "kept\n"},
        // A folder's read-only attribute on Windows stops no writes in it.
        {"a read-only directory", [] { set_file_mode("dat", 0555); return files_have_modes(); }, "",
         "wendrix2: dat/wdcnf.gxf: is in a read-only directory (dat); the volume of this run is not kept\n"},
        {"a named pipe", [] { return pipes_live_among_files() && make_named_pipe(settings_path) == settings_path; },
         "wendrix2: dat/wdcnf.gxf: is not a regular file; the defaults are used\n",
         "wendrix2: dat/wdcnf.gxf: is not a regular file; the volume of this run is not kept\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempGameDir dir;
        if (!c.make()) continue;
        TestGame t;
        Game& g = *t;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read_settings(g));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.read_line);
        EXPECT_EQ(g.frame_delay, 10);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(write_settings(g));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.write_line);
        set_file_mode("dat", 0755);
    }
}

}  // namespace
