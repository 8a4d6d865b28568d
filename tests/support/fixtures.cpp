/*
 * Gives tests a scratch directory to work in, plain file reading and writing, generated pictures
 * and a game tied to a headless platform. The directory fixture changes the process's current
 * directory, and the relative paths used by the sprite sheet writer resolve there, so it must be
 * alive first. Pictures pass through the run-length packer and then the picture encoder before
 * being written.
 */
#include "support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "files/scratch_dir.h"
#include "picture_encode.h"

namespace fs = std::filesystem;

TempGameDir::TempGameDir() {
    previous_ = fs::current_path().string();
    path_ = make_scratch_dir("wendrix2-test").string();
    if (path_.empty()) throw std::runtime_error("cannot make a scratch directory");
    for (const char* sub : {"gxp", "dat", "gxw", "gxm"}) fs::create_directory(fs::path(path_) / sub);
    fs::current_path(path_);
}

TempGameDir::~TempGameDir() {
    // Errors are swallowed because a destructor must not throw. The directory is left before it is
    // removed, since Windows refuses to delete a current directory, and owner rights are added
    // back in case a test took them away.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty, just like an empty one; file_exists tells them
    // apart.
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool file_exists(const std::string& path) { return fs::exists(path); }

std::vector<uint8_t> pack_pixels(const std::vector<uint8_t>& pixels) {
    return pack_run_length(pixels.data(), pixels.size());
}

// The pixels are packed as given, so that a test can write a picture whose
// pixels do not fill its size.
std::vector<uint8_t> make_picture_file(int width, int height, const std::vector<uint8_t>& pixels,
                                       const std::vector<uint8_t>& palette) {
    // A palette of any size other than 768 falls through to the grey ramp, where entry i is the
    // triple i, i, i.
    if (palette.size() == 768) return picture_file(width, height, pack_pixels(pixels), palette.data());
    std::vector<uint8_t> grey_ramp;
    for (int i = 0; i < 256; ++i) grey_ramp.insert(grey_ramp.end(), 3, static_cast<uint8_t>(i));
    return picture_file(width, height, pack_pixels(pixels), grey_ramp.data());
}

std::vector<uint8_t> make_plain_picture(int width, int height, uint8_t value) {
    return make_picture_file(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, value));
}

void write_test_sprite_sheets() {
    auto sheet = [](const char* path, int w, int h, int values) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
        // Runs of seven equal pixels step through 1 to values - 1, so 48 gives 1 to 47 and 0 does
        // not occur.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(1 + (i / 7) % (values - 1));
        write_file(path, make_picture_file(w, h, pixels));
    };
    sheet("gxp/plr.gxp", 57, 440, 48);
    sheet("gxp/enm.gxp", 132, 125, 48);
    sheet("gxp/bmb.gxp", 32, 320, 32);
    sheet("gxp/pat.gxp", 222, 71, 16);
}

// The game holds a pointer to the platform member, so a TestGame must stay where it was built. The
// platform is declared first and therefore outlives the game.
TestGame::TestGame(uint32_t start_tick) : platform(start_tick), game(std::make_unique<Game>()) {
    game->platform = &platform;
}

void set_environment(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

void unset_environment(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}
