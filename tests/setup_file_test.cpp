// wendrix2-setup's file logic and command line: what it writes, and that a
// bad settings file is reported and left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/port/port_options.h"
#include "setup/bindings_file.h"
#include "setup/command_line.h"
#include "setup/setup_choices.h"
#include "setup/setup_save.h"
#include "support/fixtures.h"
#include "support/system_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Gives each position its own value (byte 6 is 0xA6), so a byte that is moved or overwritten shows
// up in a comparison. Values would repeat from 256 bytes on, far above the lengths used here.
std::vector<uint8_t> bytes_of_length(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
    return bytes;
}

// Reads a little-endian number: 39 00 00 00 gives 0x39. The top byte is cast to unsigned before
// the shift, because shifting it as an int could reach the sign bit. The caller makes sure that
// offset + 3 is inside the vector.
uint32_t u32_at(const std::vector<uint8_t>& bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// What one run of the tool leaves behind. The tests expect code 0 for success, 1 for a file that
// cannot be used or saved, and 2 for bad arguments.
struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// Runs the command line inside the test process, with string streams in place of the console. The
// arguments do not include the program name. The settings and options paths are relative, so a
// test creates its TempGameDir before it calls this.
ToolRun run(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = run_command_line(arguments, out, err);
    return {code, out.str(), err.str()};
}

// Shows whether a save left an extra file behind. The directory is read in no fixed order, so a
// comparison with a whole list is reliable just for a single name.
std::vector<std::string> files_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    return names;
}

// The eight keys fill bytes 6 to 37 and the eight joystick codes bytes 38 to 69, four bytes each.
// What lies before and after them belongs to the rest of the file and has to survive a save.
TEST(SetupFile, BindingsGoToBytesSixToSixtyNineOnly) {
    TempGameDir dir;
    const std::vector<uint8_t> before = bytes_of_length(75);  // a longer file keeps its tail too
    write_file(settings_file_path, before);
    // Set before the save, so that a file written anew with default permissions would be noticed.
    set_file_mode(settings_file_path, 0640);
    Bindings bindings = default_bindings();
    // One change at each end of the range: key[0] starts at byte 6, joy[7] at 38 + 4 * 7 = 66.
    bindings.key[0] = 0x39;
    bindings.joy[7] = 44;
    ASSERT_TRUE(save_bindings(settings_file_path, bindings).ok());
    const std::vector<uint8_t> after = read_file(settings_file_path);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        if (i < 6 || i >= 70) {
            EXPECT_EQ(after[i], before[i]) << i;
        }
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(u32_at(after, 6 + 4 * i), bindings.key[i]);
        EXPECT_EQ(u32_at(after, 38 + 4 * i), bindings.joy[i]);
    }
    EXPECT_EQ(load_bindings(settings_file_path).bindings, bindings);
    if (files_have_modes()) {
        EXPECT_EQ(fs::status(settings_file_path).permissions(), fs::perms(0640));
    }
    // A single name in the directory also proves that no temporary file stayed behind.
    EXPECT_EQ(files_in("dat"), std::vector<std::string>{"wdcnf.gxf"});
}

TEST(SetupFile, ALinkedFileIsReplacedAndTheLinkKept) {
    TempGameDir dir;
    write_file("real.gxf", bytes_of_length(70));
    // The link's target is resolved from the directory of the link, dat, hence the "../" to reach
    // the file beside it.
    if (!make_symlink("../real.gxf", settings_file_path)) GTEST_SKIP() << "this system makes no symbolic links";
    Bindings bindings = default_bindings();
    bindings.key[1] = 0x2D;
    ASSERT_TRUE(save_bindings(settings_file_path, bindings).ok());
    EXPECT_TRUE(fs::is_symlink(settings_file_path));
    // Byte 10 is where key[1] starts, 6 + 4. Finding the new code in the target shows that the
    // save went through the link.
    EXPECT_EQ(u32_at(read_file("real.gxf"), 10), 0x2Du);
}

// A short file reads as the game reads it: its bytes as far as they reach.
TEST(SetupFile, AShortFileReadsAsTheGameReadsIt) {
    TempGameDir dir;
    // Twelve bytes hold the six leading ones, all of key[0], and the lower half of key[1].
    std::vector<uint8_t> bytes = bytes_of_length(12);
    bytes[6] = 0x39;
    bytes[7] = bytes[8] = bytes[9] = 0;
    bytes[10] = 0x2D;  // the low byte of jump only
    write_file(settings_file_path, bytes);
    const BindingsLoad load = load_bindings(settings_file_path);
    EXPECT_EQ(load.status, BindingsRead::short_file);
    EXPECT_EQ(load.length, 12u);
    EXPECT_EQ(load.bindings.key[0], 0x39u);
    // Bytes 10 and 11 from the file (0x2D, 0xAB), the two above them from the default 80.
    EXPECT_EQ(load.bindings.key[1], 0xAB2Du);
    // key[2] would start at byte 14, past the end of the file, so it keeps its default whole.
    EXPECT_EQ(load.bindings.key[2], default_bindings().key[2]);
    EXPECT_NE(bindings_problem(settings_file_path, load).find("12 bytes long"), std::string::npos);
}

// Every bad file: a clear message, the exit code 1 and not one byte changed.
TEST(SetupFile, BadFilesAreReportedAndLeftAlone) {
    struct Case {
        const char* name;
        size_t length;  // 0: no file
        unsigned mode;
        const char* message;
    };
    // A save needs at least 70 bytes, so 69 is the nearest length that is refused. The last case
    // has the full length and fails because of its mode alone.
    const Case cases[] = {
        {"missing", 0, 0644, "no such file"},
        {"empty", 1, 0644, "1 bytes long"},
        {"five bytes, as the game makes it", 5, 0644, "5 bytes long"},
        {"69 bytes", 69, 0644, "69 bytes long"},
        {"read-only", 70, 0444, "read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempGameDir dir;
        std::vector<uint8_t> before;
        if (c.length > 0) {
            before = bytes_of_length(c.length);
            write_file(settings_file_path, before);
            // The mode comes after the write, since a read-only file could not be filled.
            set_file_mode(settings_file_path, c.mode);
        }
        // The argument itself is valid, which ties exit code 1 to the file; a bad argument would
        // give 2.
        const ToolRun result = run({"--bind", "fire=Z"});
        EXPECT_EQ(result.code, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("nothing was changed"), std::string::npos) << result.err;
        if (c.length > 0) {
            EXPECT_EQ(read_file(settings_file_path), before);
        } else {
            EXPECT_FALSE(file_exists(settings_file_path));
        }
        // The count catches a leftover temporary file, and in the missing case a settings file
        // that the tool created by itself.
        EXPECT_EQ(files_in("dat").size(), c.length > 0 ? 1u : 0u);
        EXPECT_FALSE(file_exists(options_file_name));
    }
}

// A disk that fills up while the new file is written: the old file stays
// whole and no new file is left behind.
TEST(SetupFile, AFailedWriteLeavesTheOldFile) {
    TempGameDir dir;
    if (!FileSizeLimit::exists()) GTEST_SKIP() << "Windows has no limit that makes a write fail as on a full disk";
    const std::vector<uint8_t> before = bytes_of_length(70);
    write_file(settings_file_path, before);
    Bindings bindings = default_bindings();
    bindings.key[0] = 0x2C;
    // Declared outside the block so that the result outlives the size limit.
    FileResult saved;
    {
        // Ten bytes are fewer than the 70 to be written, so the write breaks off partway. The
        // block ends the limit before the checks, which may have to write output of their own.
        FileSizeLimit small(10);
        saved = save_bindings(settings_file_path, bindings);
    }
    EXPECT_EQ(saved.fault, FileFault::cannot_write);
    EXPECT_NE(saved.reason.find("cannot be written"), std::string::npos) << saved.reason;
    EXPECT_EQ(read_file(settings_file_path), before);
    EXPECT_EQ(files_in("dat"), std::vector<std::string>{"wdcnf.gxf"});
}

TEST(SetupCommandLine, EachFormChangesWhatItSays) {
    struct Case {
        std::vector<std::string> arguments;
        // Index into the key and joy arrays: 0 fire, 1 jump, 2 action2, 3 action3, 6 left, 7
        // right.
        int action;
        bool joystick;  // the joystick binding changes, not the key
        uint32_t code;
    };
    // Covers the value as a separate argument and after "=", names in any case, and key names with
    // and without a space. Joystick buttons B1 to B31 are stored as their number, directions as
    // codes from 41 up.
    const Case cases[] = {
        {{"--bind", "fire=Z"}, 0, false, 0x2C},
        {{"--bind=jump=space"}, 1, false, 0x39},
        {{"--bind", "LEFT=Keypad 4"}, 6, false, 0x4B},
        {{"--bind", "action3=numpadequals"}, 3, false, 0x8D},
        {{"--bind-joy", "jump=B1"}, 1, true, 1},
        {{"--bind-joy", "fire=B31"}, 0, true, 31},
        {{"--bind-joy", "action2=up"}, 2, true, 41},
        {{"--bind-joy", "right=RIGHT"}, 7, true, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        TempGameDir dir;
        write_file(settings_file_path, bytes_of_length(70));
        // Starts from what the file holds and changes one entry. Comparing the whole set
        // afterwards shows that the other fifteen bindings were left as they were.
        Bindings expected = load_bindings(settings_file_path).bindings;
        (c.joystick ? expected.joy : expected.key)[c.action] = c.code;
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(load_bindings(settings_file_path).bindings, expected);
    }
}

TEST(SetupCommandLine, PresetsAndTheirOrder) {
    TempGameDir dir;
    write_file(settings_file_path, bytes_of_length(70));
    const ToolRun preset = run({"--preset", "laptop"});
    ASSERT_EQ(preset.code, 0);
    EXPECT_EQ(preset.out, "Saved keys: fire Z, jump X, action2 C, action3 V, up Up, down Down, left Left, right Right\n");
    const Bindings laptop = load_bindings(settings_file_path).bindings;
    PortOptions options;
    load_options(options_file_name, options);
    EXPECT_TRUE(options.volume_overlay);  // a laptop shows nothing when its volume changes
    const uint32_t laptop_keys[8] = {0x2C, 0x2D, 0x2E, 0x2F, 0xC8, 0xD0, 0xCB, 0xCD};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(laptop.key[i], laptop_keys[i]) << i;
    // The first joystick code sits at byte 38 and still has its filler value.
    EXPECT_EQ(laptop.joy[0], u32_at(bytes_of_length(70), 38));  // the laptop keys leave the controller alone

    ASSERT_EQ(run({"--preset", "defaults"}).code, 0);
    // Unlike the laptop preset, this one resets the joystick codes too, as the comparison takes in
    // both arrays.
    EXPECT_EQ(load_bindings(settings_file_path).bindings, default_bindings());

    // A preset first, then a single key on top of it.
    ASSERT_EQ(run({"--bind", "fire=Space", "--preset", "laptop"}).code, 0);
    // The preset is applied first even though --bind stood before it on the command line. Fire
    // keeps Space (0x39), while jump gets the preset's X (0x2D).
    EXPECT_EQ(load_bindings(settings_file_path).bindings.key[0], 0x39u);
    EXPECT_EQ(load_bindings(settings_file_path).bindings.key[1], 0x2Du);
}

TEST(SetupCommandLine, BadArgumentsWriteNothing) {
    // Among these are a missing value, a button above B31, a number with a leading zero, and
    // values outside an option's range. The last case pairs a valid --bind with a bad --set: the
    // whole line has to be checked before anything is written, or fire would already have changed.
    const std::vector<std::vector<std::string>> cases = {
        {"--bind", "fire=Spacebar"}, {"--bind", "shoot=Z"},     {"--bind", "fire"},
        {"--bind"},                  {"--bind-joy", "jump=B32"}, {"--bind-joy", "jump=B05"},
        {"--bind-joy", "jump=Z"},    {"--preset", "desktop"},    {"--set", "scale=blurry"},
        {"--set", "colour=red"},     {"--set", "window_width=10"}, {"--frobnicate"},
        {"--bind", "fire=Z", "--set", "vsync=maybe"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.back());
        TempGameDir dir;
        // The file is complete and writable, so the arguments are the one thing that can fail.
        const std::vector<uint8_t> before = bytes_of_length(70);
        write_file(settings_file_path, before);
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.code, 2);
        EXPECT_NE(result.err.find("see --help"), std::string::npos) << result.err;
        EXPECT_EQ(read_file(settings_file_path), before);
        EXPECT_FALSE(file_exists(options_file_name));
    }
}

// The message repeats the key as the user typed it, such as "f4", then gives its usual name with
// the reason.
TEST(SetupCommandLine, TheGamesOwnKeysAreRefusedSayingWhy) {
    struct Case {
        const char* bind;
        const char* why;
    };
    const Case cases[] = {
        {"fire=Escape", "Escape cannot be bound: Escape ends the game"},
        {"jump=F3", "F3 cannot be bound: F3 turns the game's volume up"},
        {"left=f4", "f4 cannot be bound: F4 turns the game's volume down"},
        {"right=PAUSE", "PAUSE cannot be bound: Pause pauses the game"},
        {"fire=F12", "F12 cannot be bound: F12 saves a screenshot (screenshot_key = off frees it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bind);
        TempGameDir dir;
        const std::vector<uint8_t> before = bytes_of_length(70);
        write_file(settings_file_path, before);
        const ToolRun result = run({"--bind", c.bind});
        EXPECT_EQ(result.code, 2);
        // Compared as a whole, so the wording, the program name in front and the help hint are all
        // fixed by this test.
        EXPECT_EQ(result.err, std::string("wendrix2-setup: ") + c.why + " (see --help)\n");
        EXPECT_EQ(read_file(settings_file_path), before);
    }    // With the screenshot key off, F12 is free for an action.
    TempGameDir dir;
    write_file(settings_file_path, bytes_of_length(70));
    // Both changes come in one run, so the check of F12 has to use the new screenshot setting and
    // not the one in force before.
    EXPECT_EQ(run({"--set", "screenshot_key=off", "--bind", "fire=F12"}).code, 0);
    EXPECT_EQ(load_bindings(settings_file_path).bindings.key[0], 0x58u);
}

TEST(SetupCommandLine, SetWritesOnlyTheChangedOption) {
    TempGameDir dir;
    write_file(settings_file_path, bytes_of_length(70));
    // Holds a comment, a set option and a key the tool does not know, to show that a save edits
    // the text instead of writing it afresh.
    const std::string old_text = "# mine\nvsync = on\nunknown_key = 3\n";
    write_file(options_file_name, std::vector<uint8_t>(old_text.begin(), old_text.end()));
    ASSERT_EQ(run({"--set", "scale=integer"}).code, 0);
    PortOptions options;
    EXPECT_TRUE(load_options(options_file_name, options).exists);
    EXPECT_EQ(options.scale, ScaleMode::integer);
    EXPECT_TRUE(options.vsync);
    const std::vector<uint8_t> text = read_file(options_file_name);
    const std::string saved(text.begin(), text.end());
    // rfind with position 0 tests how the text begins: the comment and the vsync line must come
    // first, unaltered.
    EXPECT_EQ(saved.rfind("# mine\nvsync = on\n", 0), 0u) << saved;
    EXPECT_EQ(read_file(settings_file_path), bytes_of_length(70));  // the settings file is not touched
}

// The keys and the options are two files: when the second cannot be saved the
// first stays saved, and the message says which is which.
TEST(SetupSave, AFailedOptionsSaveSaysTheKeysWereSaved) {
    TempGameDir dir;
    write_file(settings_file_path, bytes_of_length(70));
    const std::string old_text = "scale = nearest\n";
    write_file(options_file_name, std::vector<uint8_t>(old_text.begin(), old_text.end()));
    // Read-only, so the second of the two saves fails after the first has succeeded.
    set_file_mode(options_file_name, 0444);

    const ToolRun result = run({"--bind", "fire=Space", "--set", "vsync=on"});
    EXPECT_EQ(result.code, 1);
    // A test of the beginning alone, because the rest of the message gives a reason that can
    // differ between systems.
    EXPECT_EQ(result.err.rfind("wendrix2-setup: the keys were saved in dat/wdcnf.gxf, the display options were not: "
                               "wendrix2.cfg: ",
                               0),
              0u)
        << result.err;
    EXPECT_EQ(load_bindings(settings_file_path).bindings.key[0], 0x39u);
    EXPECT_EQ(read_file(options_file_name), std::vector<uint8_t>(old_text.begin(), old_text.end()));

    // The window's OK takes the same way and learns what was saved.
    Bindings keys = default_bindings();
    PortOptions options;
    options.vsync = true;
    // The options file is still read-only here, so save_setup() meets the same half success as the
    // command line did.
    const SetupSave save = save_setup(keys, options);
    EXPECT_TRUE(save.keys_saved);
    EXPECT_FALSE(save.options_saved);
    EXPECT_NE(save.problem.find("the keys were saved"), std::string::npos) << save.problem;

    // A failed keys save saves nothing and does not claim otherwise.
    write_file(settings_file_path, bytes_of_length(12));
    // The options file can be written again, so if it stays unchanged that is because the failed
    // keys save stopped the work before the options.
    set_file_mode(options_file_name, 0644);
    const SetupSave refused = save_setup(keys, options);
    EXPECT_FALSE(refused.keys_saved);
    EXPECT_FALSE(refused.options_saved);
    // Here find() must come back empty: the text may not say that keys were saved when they were
    // not.
    EXPECT_EQ(refused.problem.find("the keys were saved"), std::string::npos) << refused.problem;
    EXPECT_NE(refused.problem.find("nothing was changed"), std::string::npos) << refused.problem;
    EXPECT_EQ(read_file(options_file_name), std::vector<uint8_t>(old_text.begin(), old_text.end()));

    // Both given, both saved.
    write_file(settings_file_path, bytes_of_length(70));
    const SetupSave both = save_setup(keys, options);
    EXPECT_TRUE(both.keys_saved && both.options_saved) << both.problem;
    // An empty problem text goes with a full success.
    EXPECT_EQ(both.problem, "");
}

TEST(SetupCommandLine, ShowHelpAndVersion) {
    TempGameDir dir;
    write_file(settings_file_path, bytes_of_length(70));
    // Two actions may share a key. The tool accepts that and points it out when the bindings are
    // shown.
    ASSERT_EQ(run({"--bind", "fire=Space", "--bind", "jump=Space"}).code, 0);
    const ToolRun shown = run({"--show"});
    EXPECT_EQ(shown.code, 0);
    EXPECT_NE(shown.out.find("fire     Space"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("also bound to jump"), std::string::npos) << shown.out;
    // No options file exists in this directory, so the value shown is the default.
    EXPECT_NE(shown.out.find("scale = sharp  (default sharp)"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("not read by the game"), std::string::npos);

    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--preset laptop        keys every laptop has: fire Z, jump X"), std::string::npos);
    const ToolRun version = run({"--version"});
    EXPECT_EQ(version.out, std::string("wendrix2-setup ") + WENDRIX2_VERSION + "\n");

    // Without a file, --show says so and shows the defaults.
    fs::remove(settings_file_path);
    const ToolRun missing = run({"--show"});
    // Showing bindings without a file counts as success, whereas changing them without one gives
    // exit code 1. It must not create the file either.
    EXPECT_EQ(missing.code, 0);
    EXPECT_NE(missing.out.find("does not exist"), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("fire     Keypad 1"), std::string::npos) << missing.out;
    EXPECT_FALSE(file_exists(settings_file_path));
}

TEST(SetupChoices, JoystickCodesAsText) {
    // Turns each code into text and back: no binding (0), buttons from 1 to 31, and the four
    // directions 41 to 44.
    for (uint32_t code : {0u, 1u, 9u, 31u, 41u, 42u, 43u, 44u}) {
        EXPECT_EQ(joy_code_of_name(joy_text(code)), code) << joy_text(code);
    }
    // 35 lies in the gap between the buttons and the directions, 45 just past the directions. Such
    // codes have no name, so the text shows the number in decimal; for the key 0x54 that is 84.
    EXPECT_EQ(joy_text(35), "none (code 35)");
    EXPECT_EQ(joy_text(45), "none (code 45)");
    EXPECT_EQ(key_text(0x54), "none (code 84)");
    EXPECT_EQ(key_text(300), "none (code 300)");
}

}  // namespace
