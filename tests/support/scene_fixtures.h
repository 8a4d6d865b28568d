// A tiny complete game directory (every picture, seven one-screen stages,
// music files) and a started game on the headless platform, for tests that
// run the game from scene to scene.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/world_state.h"
#include "scenes/scenes.h"
#include "support/fixtures.h"

// Pixel values of the scene pictures, so a test can tell them apart on screen.
namespace scene_values {
constexpr uint8_t title = 10, title_block = 20;
constexpr uint8_t continue_screen = 30, give_up_block = 40;
constexpr uint8_t game_over = 50, clear = 60;
constexpr uint8_t text_line = 70;       // + line number (0 to 2)
constexpr uint8_t slide_left = 80;      // + picture number (1 to 3)
constexpr uint8_t slide_right = 90;     // + picture number (1 to 3)
constexpr uint8_t last_picture = 99;
}  // namespace scene_values

// The fields of a stage file; the tile map is width x height bytes.
struct StageLayout {
    int16_t width_tiles = 20;
    int16_t height_tiles = 15;
    int16_t start_x = 100;
    int16_t start_y = 404;  // standing on the floor row
    uint8_t kills_to_clear = 1;
    std::vector<ObjectRecord> objects;
    std::vector<uint8_t> tiles;  // empty: a floor along the bottom row
};

std::vector<uint8_t> make_stage_file(const StageLayout& layout);
// A stage file and its stage picture for stage `number`.
void write_stage(int number, const StageLayout& layout);
// Stage 6's boss with its work record behind it.
StageLayout boss_stage_layout();

// Every file the game reads: sprite sheets, scene pictures, stages 0 to 6 and
// their music, the ending music, the ten effects.
void write_scene_game_dir();

// A game started up in a fresh game directory. Frames run through the
// sequencer; actions are held with the default key bindings.
struct SceneGame {
    SceneGame();
    TempGameDir dir;
    TestGame test;
    Game& game;
    HeadlessPlatform& platform;

    bool frame() { return run_scene(game); }
    // Runs frames until the scene is `scene` at step `step`, at most `limit`
    // frames; false if it never got there or the game stopped.
    bool run_until(uint8_t scene, int32_t step, int limit = 2000);
    void hold(std::initializer_list<int> codes) { platform.hold_keys(codes); }
    // How many times the audio was told of `what` ("effect", "music_start",
    // "music_stop") with `which`, or with any value when `which` is omitted.
    int audio_events(const char* what, int which = any_event);
    static constexpr int any_event = -1000;
    uint8_t shown(int x, int y) const { return platform.shown_pixels[static_cast<size_t>(y) * 640 + x]; }
};

// Default key codes of the actions.
namespace keys {
constexpr int fire = 79, jump = 80, left = 203, right = 205, escape = 1;
}  // namespace keys
