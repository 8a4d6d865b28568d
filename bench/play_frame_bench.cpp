// One play frame of each shipped stage, logic and drawing without the waits,
// beside one plain copy of a 640 x 480 frame measured in the same run. Goal:
// the frame of the busiest stage costs at most 1.5 times the copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "copy_buffers.h"
#include "input/input.h"
#include "objects/objects.h"
#include "objects/status.h"
#include "pixels/surface.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "support/proof_fixtures.h"
#include "world/player.h"
#include "world/shots.h"
#include "world/stage_loader.h"

namespace {

// The stage is loaded again after this many frames, so that its objects stay
// alive and the player in play.
constexpr int64_t frames_per_load = 600;

bool load(Game& game, int stage) {
    game.stage.number = static_cast<int16_t>(stage);
    game.player.energy = 100;
    game.scene = scene_play;
    return load_stage(game);
}

// The shipped game, silent (effects cost nothing here), started and in play
// on the stage that is the benchmark's argument.
struct StageInPlay {
    TempGameDir dir;
    TestGame test;
    int stage = 0;

    // False, with the benchmark marked failed, when the game did not start.
    bool start(benchmark::State& state) {
        stage = static_cast<int>(state.range(0));
        GameFiles files = load_game_files();
        files.at("dat/wdcnf.gxf")[5] = 0;
        write_game_files(files);
        if (test.platform.create_window("Wendrix2") && start_up(*test) && load(*test, stage)) return true;
        state.SkipWithError("the stage did not load");
        return false;
    }
};

void BM_PlayFrame(benchmark::State& state) {
    StageInPlay play;
    if (!play.start(state)) return;
    Game& game = *play.test;
    int64_t frame = 0;
    for (auto _ : state) {
        // Run right, firing and jumping now and then, so shots fly and the camera moves.
        game.action_state[action_right] = frame % 200 < 150 ? 128 : 0;
        game.action_state[action_left] = frame % 200 < 150 ? 0 : 128;
        game.action_state[action_fire] = frame % 8 < 4 ? 128 : 0;
        game.action_state[action_jump] = frame % 50 < 10 ? 128 : 0;
        update_player(game);
        update_shots(game);
        update_objects(game);
        update_play_clock(game);
        draw_status(game);
        benchmark::ClobberMemory();
        if (++frame % frames_per_load == 0) {
            state.PauseTiming();
            load(game, play.stage);
            state.ResumeTiming();
        }
    }
    // Every benchmark of this program sets the counter: the CSV report takes
    // its columns from whichever result comes first.
    state.counters["objects"] = game.stage.active_objects;
    shut_down(game);
}
BENCHMARK(BM_PlayFrame)->DenseRange(0, 6)->ArgName("stage")->Unit(benchmark::kMicrosecond);

// The view copy alone, out of the stage's own map surface while the camera
// sweeps it: the part of every play frame that no drawing can leave out.
void BM_PlayViewCopy(benchmark::State& state) {
    StageInPlay play;
    if (!play.start(state)) return;
    Game& game = *play.test;
    const int32_t widest_left = std::max(0, game.stage.width_px - 640);
    const int32_t lowest_top = std::max(0, game.stage.height_px - 480);
    int64_t frame = 0;
    for (auto _ : state) {
        const int32_t left = static_cast<int32_t>(frame * 3 % (widest_left + 1));
        const int32_t top = static_cast<int32_t>(frame % (lowest_top + 1));
        blt_fast(*game.display.back, 0, 0, *game.map_surface, Rect{left, top, left + 640, top + 480}, false);
        benchmark::ClobberMemory();
        ++frame;
    }
    state.counters["objects"] = 0;
    shut_down(game);
}
BENCHMARK(BM_PlayViewCopy)->DenseRange(0, 6)->ArgName("stage")->Unit(benchmark::kMicrosecond);

void BM_CopyFrame8(benchmark::State& state) {
    constexpr size_t frame_bytes = 640 * 480;
    CopyBuffers buffers = make_copy_buffers(frame_bytes, frame_bytes, 7);
    for (auto _ : state) {
        std::memcpy(buffers.destination, buffers.source, frame_bytes);
        benchmark::DoNotOptimize(buffers.destination);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = 0;
}
BENCHMARK(BM_CopyFrame8)->Unit(benchmark::kMicrosecond);

}  // namespace
