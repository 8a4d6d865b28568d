// Start-up to the first title frame, with the sound switched off and on
// (goals: under 100 ms and under 250 ms), inside this process and as the
// headless runner's whole process.
#include <benchmark/benchmark.h>

#include <chrono>

#include "scenes/scenes.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "support/proof_fixtures.h"

namespace {

void write_game(bool sound_on) {
    GameFiles files = load_game_files();
    files.at("dat/wdcnf.gxf")[5] = sound_on ? 1 : 0;
    write_game_files(files);
}

// Start-up and the first call of the scene sequencer; the shutdown is not timed.
void BM_StartUpToFirstTitleFrame(benchmark::State& state) {
    const bool sound_on = state.range(0) != 0;
    TempGameDir dir;
    write_game(sound_on);
    for (auto _ : state) {
        TestGame test;
        Game& game = *test;
        const bool started = test.platform.create_window("Wendrix2") && start_up(game) && run_scene(game);
        state.PauseTiming();
        shut_down(game);
        if (!started) state.SkipWithError("the game did not start");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstTitleFrame)->Arg(0)->Arg(1)->ArgName("sound")->Unit(benchmark::kMillisecond);

// The runner's process from its start to its end, with one call.
void BM_RunnerProcessWithOneCall(benchmark::State& state) {
    TempGameDir dir;
    write_game(state.range(0) != 0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ProcessEnd end = run_process({runner_path(), "--dir", dir.path(), "--calls", "1"}, dir.path() + "/run.log", 60);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!end.exited || end.code != 0) state.SkipWithError(describe(end).c_str());
    }
}
BENCHMARK(BM_RunnerProcessWithOneCall)->Arg(0)->Arg(1)->ArgName("sound")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
