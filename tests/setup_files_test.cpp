// wendrix2-setup on files other than the game directory's own (where the
// game keeps them per user when its folder cannot be written): it reads,
// saves and names those, and leaves the directory's own alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "formats/settings_layout.h"
#include "setup/bindings_file.h"
#include "setup/command_line.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

const SetupFiles user_files{"user/dat/wdcnf.gxf", "user/wendrix2.cfg"};

std::string text_of(const std::string& path) {
    const std::vector<uint8_t> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(SetupFiles, TheCommandLineReadsSavesAndNamesTheFilesGiven) {
    TempGameDir dir;
    const std::vector<uint8_t> whole(settings_file_size, 0);
    write_file(settings_file_path, whole);
    fs::create_directories("user/dat");
    write_file(user_files.settings, whole);

    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(run_command_line({"--bind", "fire=Z", "--set", "vsync=on", "--show"}, out, err, user_files), 0)
        << err.str();
    EXPECT_EQ(load_bindings(user_files.settings).bindings.key[0], 0x2Cu);
    EXPECT_NE(text_of(user_files.options).find("\nvsync = on"), std::string::npos);
    EXPECT_EQ(read_file(settings_file_path), whole);
    EXPECT_FALSE(file_exists(options_file_name));
    EXPECT_NE(out.str().find("Keyboard (user/dat/wdcnf.gxf):"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Display (user/wendrix2.cfg):"), std::string::npos) << out.str();

    // A failed save names the file given, and the directory's own is not tried instead.
    fs::remove(user_files.settings);
    std::ostringstream failed_out;
    std::ostringstream failed_err;
    EXPECT_EQ(run_command_line({"--bind", "jump=X"}, failed_out, failed_err, user_files), 1);
    EXPECT_NE(failed_err.str().find(user_files.settings), std::string::npos) << failed_err.str();
    EXPECT_EQ(read_file(settings_file_path), whole);
}

}  // namespace
