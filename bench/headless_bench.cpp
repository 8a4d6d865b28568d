// Play frames on the headless platform, as the headless runner runs them.
#include <benchmark/benchmark.h>

#include "scenes/scenes.h"
#include "support/scene_fixtures.h"

static void BM_HeadlessPlayCalls(benchmark::State& state) {
    SceneGame scene_game;
    Game& game = scene_game.game;
    scene_game.hold({keys::fire});
    if (!scene_game.run_until(scene_play, 0)) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    int64_t call = 0;
    for (auto _ : state) {
        // Run right and left, jumping, so the player, camera and view copy all work.
        const int direction = (call / 90) % 2 == 0 ? keys::right : keys::left;
        scene_game.hold({direction, (call % 40) < 20 ? keys::jump : 0});
        if (!run_scene(game)) {
            state.SkipWithError("the game stopped");
            return;
        }
        if (game.scene != scene_play) scene_game.run_until(scene_play, 0);
        ++call;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["calls_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessPlayCalls)->Unit(benchmark::kMicrosecond);
