// The peak memory of the headless runner playing the whole game with sound:
// every stage, the boss and the ending (goal: under 64 MiB).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "support/fixtures.h"
#include "support/proof_fixtures.h"

namespace {

// The whole game with sound: every stage, the boss and the ending.
void BM_PeakMemoryWithSound(benchmark::State& state) {
    TempGameDir dir;
    GameFiles files = load_game_files();
    files.at("dat/wdcnf.gxf")[5] = 1;  // sound on
    write_game_files(files);
    const Route route = stage_route(7, 600);
    write_file("script.txt", std::vector<uint8_t>(route.script.begin(), route.script.end()));
    long peak_kib = 0;
    for (auto _ : state) {
        const ProcessEnd end = run_process({runner_path(), "--dir", dir.path(), "--input", dir.path() + "/script.txt",
                                            "--calls", std::to_string(route.calls)},
                                           dir.path() + "/run.log", 300);
        if (!end.exited || end.code != 0) state.SkipWithError(describe(end).c_str());
        peak_kib = std::max(peak_kib, end.max_rss_kib);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak_kib) / 1024.0;
}
BENCHMARK(BM_PeakMemoryWithSound)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
