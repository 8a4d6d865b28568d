// Shared test fixtures: a fresh game directory, file helpers, picture files
// written by the tests, and a game on the headless platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/headless/headless_platform.h"

// A fresh temporary directory holding gxp/, dat/, gxw/ and gxm/, made the
// current directory for the fixture's lifetime.
class TempGameDir {
public:
    TempGameDir();
    ~TempGameDir();
    TempGameDir(const TempGameDir&) = delete;
    TempGameDir& operator=(const TempGameDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// Paths here use '/', relative to the current directory.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_file(const std::string& path);
bool file_exists(const std::string& path);

// The process's environment, on every system (setenv is POSIX's alone).
void set_environment(const char* name, const char* value);
void unset_environment(const char* name);

// Run-length packs pixel values as the picture format does.
std::vector<uint8_t> pack_pixels(const std::vector<uint8_t>& pixels);
// A whole picture file. `palette` holds 768 bytes, or is empty for a grey ramp.
std::vector<uint8_t> make_picture_file(int width, int height, const std::vector<uint8_t>& pixels,
                                       const std::vector<uint8_t>& palette = {});
// A picture of one colour value everywhere.
std::vector<uint8_t> make_plain_picture(int width, int height, uint8_t value);

// The four sprite sheets, sized as the game reads them, each with distinct
// non-zero values in its band: gxp/plr.gxp, gxp/enm.gxp, gxp/bmb.gxp, gxp/pat.gxp.
void write_test_sprite_sheets();

// A game bound to a headless platform, created fresh for each test.
struct TestGame {
    explicit TestGame(uint32_t start_tick = 0);
    HeadlessPlatform platform;
    std::unique_ptr<Game> game;
    Game& operator*() { return *game; }
    Game* operator->() { return game.get(); }
};
