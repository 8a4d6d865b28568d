/*
 * Writes a miniature game directory from generated pictures, stage files and sounds, then starts a
 * game in it. write_scene_game_dir saves the scene pictures and calls write_stage for each stage,
 * which gets its bytes from make_stage_file. The paths are relative, so the files land in the
 * current directory. SceneGame writes them before start_up; after that, tests step frames with
 * run_until and look at what the headless platform recorded.
 */
#include "support/scene_fixtures.h"

#include <stdexcept>

#include "audio/sound.h"
#include "core/paths.h"
#include "scenes/scenes.h"
#include "shell/startup.h"
#include "support/audio_fixtures.h"

namespace {
// Low byte first; a negative value keeps its two's complement, so -2 becomes FE FF.
void put16(std::vector<uint8_t>& out, int32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// A picture whose rows are filled by `value_at(x, y)`.
template <typename F>
void write_picture(const std::string& path, int width, int height, F value_at) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = value_at(x, y);
    write_file(path, make_picture_file(width, height, pixels));
}

}  // namespace

// The head takes 28 bytes, each object 12 and each tile 1: the default layout gives 28 + 0 + 300 =
// 328 bytes.
std::vector<uint8_t> make_stage_file(const StageLayout& layout) {
    std::vector<uint8_t> out(4, 0);
    put16(out, 32);  // backdrop width
    put16(out, 32);  // backdrop height
    put16(out, 1);   // tiled
    put16(out, 0);   // no inertia
    out.insert(out.end(), {5, 0, 0, 0});  // fill colour
    put16(out, layout.width_tiles);
    put16(out, layout.height_tiles);
    put16(out, layout.start_x);
    put16(out, layout.start_y);
    // The count is one byte, so a layout can hold at most 255 objects.
    out.push_back(static_cast<uint8_t>(layout.objects.size()));
    out.push_back(layout.kills_to_clear);
    put16(out, 0);
    for (const ObjectRecord& o : layout.objects) {
        for (int16_t v : {o.x, o.y, o.type, o.param, o.life, o.tick}) put16(out, v);
    }
    if (layout.tiles.empty()) {
        for (int r = 0; r < layout.height_tiles; ++r)
            for (int c = 0; c < layout.width_tiles; ++c) out.push_back(r == layout.height_tiles - 1 ? 1 : 0);
    } else {
        // The map is copied as given: the caller must supply width x height bytes.
        out.insert(out.end(), layout.tiles.begin(), layout.tiles.end());
    }
    return out;
}

void write_stage(int number, const StageLayout& layout) {
    const std::string n = std::to_string(number);
    write_file("dat/stg" + n + ".std", make_stage_file(layout));
    // Block image (40 x 40) and a 32 x 32 backdrop beside it.
    write_picture("gxp/stg" + n + ".gxp", 72, 40, [](int x, int) { return static_cast<uint8_t>(x < 40 ? 1 : 2); });
}

StageLayout boss_stage_layout() {
    StageLayout layout;
    layout.kills_to_clear = 0;
    layout.objects = {ObjectRecord{490, 0, object_type_boss, 0, 30, 0}, ObjectRecord{0, 0, object_type_left_out, 0, 0, 0}};
    return layout;
}

void write_scene_game_dir() {
    using namespace scene_values;
    write_test_sprite_sheets();
    // The top 480 rows are the full screen; the 77 rows below hold the block, 366 pixels wide.
    write_picture("gxp/opn.gxp", 640, 557, [](int x, int y) { return y < 480 ? title : x < 366 ? title_block : 0; });
    write_picture("gxp/cnt.gxp", 640, 600,
                  [](int x, int y) { return y < 480 ? continue_screen : x < 472 ? give_up_block : 0; });
    write_file("gxp/gov.gxp", make_plain_picture(640, 480, game_over));
    write_file("gxp/clear.gxp", make_plain_picture(640, 480, clear));
    // The 180 rows are three lines of 60: row 125 gives 125 / 60 = 2, so it holds 72.
    write_picture("gxp/end0.gxp", 640, 180, [](int, int y) { return static_cast<uint8_t>(text_line + y / 60); });
    for (int n = 1; n <= 3; ++n) {
        // Picture 2 is 82 on its left half and 92 on its right.
        write_picture("gxp/end" + std::to_string(n) + ".gxp", 640, 480, [n](int x, int) {
            return static_cast<uint8_t>((x < 320 ? slide_left : slide_right) + n);
        });
    }
    write_file("gxp/end4.gxp", make_plain_picture(640, 480, last_picture));
    for (int n = 0; n < 6; ++n) write_stage(n, StageLayout{});
    write_stage(6, boss_stage_layout());
    for (int n = 0; n <= 6; ++n) write_file("gxm/stg" + std::to_string(n) + ".gxm", make_test_midi());
    write_file("gxm/end.gxm", make_test_midi());
    for (const char* effect : effect_files) write_file(host_path(effect), make_effect_file({0, 1000, -1000, 0}));
}

SceneGame::SceneGame() : game(*test), platform(test.platform) {
    write_scene_game_dir();
    // start_up runs only if the window was created. The throw still destroys the members already
    // built, the temporary directory among them.
    if (!platform.create_window("Wendrix2") || !start_up(game)) throw std::runtime_error("start-up failed");
}

bool SceneGame::run_until(uint8_t scene, int32_t step, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (game.scene == scene && game.scene_step == step) return true;
        if (!frame()) return false;
    }
    // The loop tests before each frame, so a state already reached costs none; this last test sees
    // the result of the final frame.
    return game.scene == scene && game.scene_step == step;
}

int SceneGame::audio_events(const char* what, int which) {
    int count = 0;
    for (const AudioEvent& e : test.platform.headless_audio().events)
        if (e.what == what && (which == any_event || e.which == which)) ++count;
    return count;
}
