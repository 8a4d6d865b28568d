// Loading a large stage, and one player + shots frame against a plain copy of
// the 640 x 480 view in the same run: the frame should cost at most 1.5 copies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/input.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "support/world_fixtures.h"
#include "world/player.h"
#include "world/shots.h"
#include "world/stage_loader.h"

namespace {

constexpr int16_t large_width = 400;
constexpr int16_t large_height = 60;

// Ledges every few rows and a floor, so that most columns draw blocks.
std::vector<uint8_t> large_map() {
    std::vector<uint8_t> tiles(static_cast<size_t>(large_width) * large_height, 0);
    for (int row = 0; row < large_height; ++row) {
        for (int column = 0; column < large_width; ++column) {
            const bool floor = row == large_height - 1;
            const bool ledge = row % 6 == 5 && (column / 8) % 2 == row % 2;
            if (floor || ledge) tiles[static_cast<size_t>(row) * large_width + column] = 1;
        }
    }
    return tiles;
}

void BM_load_large_stage(benchmark::State& state) {
    TempGameDir dir;
    TestGame test;
    Game& game = *test;
    write_test_sprite_sheets();
    StageLayout layout;
    layout.width_tiles = large_width;
    layout.height_tiles = large_height;
    layout.backdrop_width = 300;
    layout.backdrop_height = 240;
    layout.tiles = large_map();
    for (int i = 0; i < 40; ++i) layout.objects.push_back({int16_t(100 + i * 300), 200, 2, 0, 1, 0});
    write_file("dat/stg0.std", stage_file_bytes(layout));
    write_file("gxp/stg0.gxp", make_plain_picture(340, 240, 12));
    if (!test.platform.create_window("Wendrix2") || !start_up(game)) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (auto _ : state) {
        if (!load_stage(game)) {
            state.SkipWithError("the stage did not load");
            break;
        }
        benchmark::DoNotOptimize(game.map_surface->pixels.data());
    }
    shut_down(game);
}
BENCHMARK(BM_load_large_stage)->Unit(benchmark::kMillisecond);

// A player running to and fro across the large map, jumping and firing.
void BM_player_and_shots_frame(benchmark::State& state) {
    TestGame test;
    Game& game = *test;
    std::vector<std::string> rows(large_height, std::string(large_width, '.'));
    rows.back() = std::string(large_width, '#');
    set_up_world(game, rows, false, 3000, standing_y(large_height - 1));
    game.plr_sheet = make_surface(57, 440);
    game.plr_sheet->has_color_key = true;
    int64_t frame = 0;
    for (auto _ : state) {
        const bool right = (frame / 300) % 2 == 0;
        game.action_state[action_right] = right ? 0x80 : 0;
        game.action_state[action_left] = right ? 0 : 0x80;
        game.action_state[action_jump] = frame % 40 < 20 ? 0x80 : 0;
        game.action_state[action_fire] = frame % 4 < 2 ? 0x80 : 0;
        update_player(game);
        update_shots(game);
        benchmark::ClobberMemory();
        ++frame;
    }
}
BENCHMARK(BM_player_and_shots_frame);

// The floor: 480 rows of 640 bytes from a map-sized buffer into a screen.
void BM_plain_view_copy(benchmark::State& state) {
    const size_t map_pitch = static_cast<size_t>(large_width) * 32 + 8;
    std::vector<uint8_t> map(map_pitch * large_height * 32, 5);
    std::vector<uint8_t> screen(640 * 480);
    for (auto _ : state) {
        for (size_t row = 0; row < 480; ++row) {
            std::memcpy(screen.data() + row * 640, map.data() + (row + 300) * map_pitch + 3000, 640);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_plain_view_copy);

}  // namespace
