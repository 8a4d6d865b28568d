// Presenting a frame and one fade step, each beside a plain copy of the same
// output, measured in the same run: the conversion of the 640 x 480 frame
// through the palette, and its enlargement on the processor into a window
// surface of 1920 x 1080 (twice, the integer scale, and 1440 x 1080, the
// nearest). Goal: each costs at most 1.3 times the copy of its 32-bit output.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "copy_buffers.h"
#include "gfx/palette.h"
#include "platform/sdl/cpu_scaler.h"
#include "platform/sdl/sdl_presenter.h"
#include "support/fixtures.h"

namespace {

constexpr int width = 640;
constexpr int height = 480;

// The output sizes: the frame itself, and enlarged twice and to 1440 x 1080.
#define OUTPUT_SIZES Args({640, 480})->Args({1280, 960})->Args({1440, 1080})->ArgNames({"w", "h"})

// Every index in every row, in a different order on each row.
std::vector<uint8_t> test_frame() {
    std::vector<uint8_t> frame(width * height);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / width);
    return frame;
}

std::array<PaletteEntry, 256> test_palette() {
    std::array<PaletteEntry, 256> palette;
    for (int i = 0; i < 256; ++i) palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 99, 0};
    return palette;
}

// The frame into a window surface of 1920 x 1080 (rows of 7680 bytes) at
// out_width x out_height, as the presenter converts and enlarges it.
void BM_PresentConvertFrame(benchmark::State& state) {
    const int out_width = static_cast<int>(state.range(0));
    const int out_height = static_cast<int>(state.range(1));
    const std::vector<uint8_t> frame = test_frame();
    const std::array<PaletteEntry, 256> palette = test_palette();
    constexpr int surface_width = 1920;
    std::vector<uint32_t> surface(static_cast<size_t>(surface_width) * 1080);
    for (auto _ : state) {
        uint32_t table[256];
        palette_to_argb(palette.data(), table);
        scale_frame(frame.data(), width, width, height, table, reinterpret_cast<uint8_t*>(surface.data()),
                    surface_width * 4, out_width, out_height);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * out_width * out_height * 4);
}
BENCHMARK(BM_PresentConvertFrame)->OUTPUT_SIZES;

// The lookups alone: the same conversion, every row into one row that stays
// in the processor's nearest cache, so that no store waits on memory. What
// this costs beside the copy below bounds the conversion above.
void BM_ConvertFrameLookupsOnly(benchmark::State& state) {
    const std::vector<uint8_t> frame = test_frame();
    uint32_t table[256];
    palette_to_argb(test_palette().data(), table);
    std::vector<uint32_t> row(width);
    for (auto _ : state) {
        for (int y = 0; y < height; ++y) convert_row(frame.data() + y * width, table, row.data(), width);
        benchmark::DoNotOptimize(row.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_ConvertFrameLookupsOnly);

// The floor: one copy of the same 32-bit output, row by row into the same surface.
void BM_CopyFrame32(benchmark::State& state) {
    const int out_width = static_cast<int>(state.range(0));
    const int out_height = static_cast<int>(state.range(1));
    constexpr int surface_width = 1920;
    const size_t row_bytes = static_cast<size_t>(out_width) * 4;
    const size_t surface_bytes = static_cast<size_t>(surface_width) * 4 * 1080;
    CopyBuffers buffers = make_copy_buffers(row_bytes * out_height, surface_bytes, 0x56);
    for (auto _ : state) {
        for (int y = 0; y < out_height; ++y) {
            std::memcpy(buffers.destination + static_cast<size_t>(y) * surface_width * 4,
                        buffers.source + static_cast<size_t>(y) * row_bytes, row_bytes);
        }
        benchmark::DoNotOptimize(buffers.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * out_width * out_height * 4);
}
BENCHMARK(BM_CopyFrame32)->OUTPUT_SIZES;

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
BENCHMARK(BM_FadeStep);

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
BENCHMARK(BM_CopyPalette);

}  // namespace
