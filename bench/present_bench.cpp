// Presenting a frame and one fade step, each beside a plain copy of the same
// output, measured in the same run. Goal: presenting costs at most twice the
// copy of its 32-bit output. Each runs several times and reports its fastest
// run too: on a busy machine that is the figure to compare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/palette.h"
#include "platform/sdl_presenter.h"
#include "support/fixtures.h"

namespace {

constexpr int width = 640;
constexpr int height = 480;

double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }
#define PRESENT_BENCHMARK(name) BENCHMARK(name)->Repetitions(5)->ComputeStatistics("min", fastest)

void BM_PresentConvertFrame(benchmark::State& state) {
    std::vector<uint8_t> frame(width * height);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / width);
    PaletteEntry palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 99, 0};
    std::vector<uint32_t> texture(width * height);
    for (auto _ : state) {
        uint32_t table[256];
        palette_to_argb(palette, table);
        convert_frame(frame.data(), width, table, reinterpret_cast<uint8_t*>(texture.data()), width * 4, width,
                      height);
        benchmark::DoNotOptimize(texture.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}
PRESENT_BENCHMARK(BM_PresentConvertFrame);

void BM_CopyFrame32(benchmark::State& state) {
    std::vector<uint32_t> source(width * height, 0xFF123456u);
    std::vector<uint32_t> texture(width * height);
    for (auto _ : state) {
        std::memcpy(texture.data(), source.data(), texture.size() * 4);
        benchmark::DoNotOptimize(texture.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}
PRESENT_BENCHMARK(BM_CopyFrame32);

// One fade step: 256 entries computed from the master palette and shown.
void BM_FadeStep(benchmark::State& state) {
    TestGame t;
    Game& game = *t;
    game.display.palette = true;
    for (int i = 0; i < 256; ++i) {
        game.master_palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5), 0};
    }
    int32_t level = -260;
    for (auto _ : state) {
        apply_fade(game, level);
        level = level >= 0 ? -260 : level + 20;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256 * 4);
}
PRESENT_BENCHMARK(BM_FadeStep);

void BM_CopyPalette(benchmark::State& state) {
    std::vector<uint8_t> source(256 * 4, 7);
    std::vector<uint8_t> palette(256 * 4);
    for (auto _ : state) {
        std::memcpy(palette.data(), source.data(), palette.size());
        benchmark::DoNotOptimize(palette.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 256 * 4);
}
PRESENT_BENCHMARK(BM_CopyPalette);

}  // namespace
