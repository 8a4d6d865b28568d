// The presenter: 8-bit frames through the palette into 32-bit pixels, flip
// pacing, and what a window under SDL's dummy video driver shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_window.h"

namespace {

TEST(PlatformPresenter, ConvertsThroughThePaletteHonouringBothPitches) {
    PaletteEntry palette[256] = {};
    palette[1] = {0x10, 0x20, 0x30, 0};
    palette[2] = {0xFF, 0x00, 0x80, 7};  // flags never reach the pixel
    palette[255] = {1, 2, 3, 0};
    uint32_t table[256];
    palette_to_argb(palette, table);
    EXPECT_EQ(table[0], 0xFF000000u);
    EXPECT_EQ(table[1], 0xFF102030u);
    EXPECT_EQ(table[2], 0xFFFF0080u);

    // 3 x 2 pixels in rows of 5 bytes; the 2 padding bytes must not be shown.
    const uint8_t pixels[] = {1, 2, 255, 9, 9, 0, 1, 2, 9, 9};
    constexpr uint32_t untouched = 0xDEADBEEF;
    std::vector<uint32_t> out(2 * 4, untouched);  // rows of 4 pixels (16 bytes)
    convert_frame(pixels, 5, table, reinterpret_cast<uint8_t*>(out.data()), 16, 3, 2);
    const std::vector<uint32_t> expected = {0xFF102030u, 0xFFFF0080u, 0xFF010203u, untouched,
                                            0xFF000000u, 0xFF102030u, 0xFFFF0080u, untouched};
    EXPECT_EQ(out, expected);
}

TEST(PlatformPresenter, FlipsKeepTheirCadenceAndNeverComeCloserThanAPeriod) {
    constexpr uint64_t period = 100;
    struct Step {
        uint64_t ready;     // the frame is ready to show
        uint64_t deadline;  // when it may be shown
        uint64_t shown;     // when it went out (a wait may oversleep)
    };
    const Step steps[] = {
        {7, 7, 7},        // the first frame is shown at once
        {20, 107, 107},   // early: waits for its turn
        {150, 207, 207},  // on time: the cadence holds, without drift
        {207, 307, 307},
        {520, 520, 520},  // late by frames: shown at once, no burst to catch up
        {530, 620, 623},  // the wait overslept by 3
        {650, 723, 723},  // so the next waits a whole period from there
        {900, 900, 900},
    };
    FlipPacer pacer;
    for (const Step& step : steps) {
        EXPECT_EQ(flip_deadline(pacer, step.ready), step.deadline) << "ready at " << step.ready;
        mark_flip(pacer, step.shown, period);
    }
}

TEST(PlatformPresenter, TargetTexturesAreAskedForOnlyBySharpAndOnlySharpRetriesWithout) {
    struct Case {
        ScaleMode scale;
        bool vsync;
        std::vector<Uint32> choices;
    };
    const Uint32 target = SDL_RENDERER_TARGETTEXTURE;
    const Uint32 vsync = SDL_RENDERER_PRESENTVSYNC;
    const Case cases[] = {
        {ScaleMode::sharp, false, {target, 0}},
        {ScaleMode::sharp, true, {vsync | target, vsync}},
        {ScaleMode::integer, false, {0}},
        {ScaleMode::integer, true, {vsync}},
        {ScaleMode::nearest, true, {vsync}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << static_cast<int>(c.scale) << ", vsync " << c.vsync);
        EXPECT_EQ(renderer_flag_choices(c.scale, c.vsync), c.choices);
    }
}

// A window and presenter under SDL's dummy video driver, on either present
// path (WENDRIX2_PRESENT: the texture, or the window surface the processor
// enlarges into), read back through the renderer or from the surface.
class DummyScreen : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { open(GetParam(), ScaleMode::nearest); }
    void TearDown() override { close(); }
    void open(const char* path, ScaleMode scale, int width = 0, int height = 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("WENDRIX2_PRESENT", path, 1);
        window.options.scale = scale;
        if (width != 0) {
            window.options.display = DisplayMode::window;
            window.options.window_width = width;
            window.options.window_height = height;
        }
        std::string problem;
        ASSERT_TRUE(open_window(window, "Wendrix2", problem)) << problem;
        ASSERT_TRUE(open_presenter(presenter, window.window, 640, 480, scale, false));
        EXPECT_EQ(on_surface(presenter), std::string(path) == "surface");
        if (on_surface(presenter)) {
            SDL_GetWindowSize(window.window, &output_width, &output_height);
        } else {
            SDL_GetRendererOutputSize(presenter.texture_path.renderer, &output_width, &output_height);
        }
    }
    void close() {
        close_presenter(presenter);
        close_window(window);
        SDL_Quit();
        unsetenv("WENDRIX2_PRESENT");
    }
    // Every pixel shown, as 0xRRGGBB, row by row.
    std::vector<uint32_t> shown() {
        std::vector<uint32_t> pixels(static_cast<size_t>(output_width) * output_height);
        if (on_surface(presenter)) {
            SDL_Surface* surface = SDL_GetWindowSurface(window.window);
            SDL_ConvertPixels(output_width, output_height, surface->format->format, surface->pixels, surface->pitch,
                              SDL_PIXELFORMAT_ARGB8888, pixels.data(), output_width * 4);
        } else {
            SDL_RenderReadPixels(presenter.texture_path.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 output_width * 4);
        }
        for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
        return pixels;
    }
    // The colour shown at a point of the 640 x 480 frame, as 0xRRGGBB: the
    // frame is scaled evenly and centred in the output.
    uint32_t shown_at(int x, int y) {
        const float scale = std::min(output_width / 640.0f, output_height / 480.0f);
        const float left = (output_width - 640 * scale) / 2;
        const float top = (output_height - 480 * scale) / 2;
        const int column = static_cast<int>(left + (x + 0.5f) * scale);
        const int row = static_cast<int>(top + (y + 0.5f) * scale);
        return shown()[static_cast<size_t>(row) * output_width + column];
    }

    SdlWindow window;
    SdlPresenter presenter;
    int output_width = 0;
    int output_height = 0;
};

INSTANTIATE_TEST_SUITE_P(Paths, DummyScreen, testing::Values("texture", "surface"));

TEST_P(DummyScreen, ShowsTheFrameAndAPaletteChangeAloneRecoloursIt) {
    // Left half index 1, right half index 2, in rows padded to 700 bytes.
    std::vector<uint8_t> frame(700 * 480, 0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) frame[y * 700 + x] = x < 320 ? 1 : 2;
    }
    PaletteEntry palette[256] = {};
    palette[1] = {255, 0, 0, 0};
    palette[2] = {0, 0, 255, 0};
    present_frame(presenter, frame.data(), 700, palette);
    EXPECT_EQ(shown_at(10, 240), 0xFF0000u);
    EXPECT_EQ(shown_at(630, 240), 0x0000FFu);

    // A palette change shows the front surface as it is now: a fill of it reaches the screen.
    for (int y = 0; y < 480; ++y) std::fill_n(frame.begin() + y * 700 + 320, 320, uint8_t{1});
    palette[1] = {0, 255, 0, 0};
    recolour_frame(presenter, frame.data(), 700, palette);
    EXPECT_EQ(shown_at(10, 240), 0x00FF00u);
    EXPECT_EQ(shown_at(630, 240), 0x00FF00u);
}

TEST_P(DummyScreen, PresentsAreAtLeastASixtiethOfASecondApart) {
    std::vector<uint8_t> frame(640 * 480, 3);
    PaletteEntry palette[256] = {};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i) present_frame(presenter, frame.data(), 640, palette);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::microseconds(3 * 1000000 / 60 - 10));
}

// Both paths show the same picture, pixel for pixel, border and all: whole
// multiples and a plain stretch, and a frame that changes only in a band.
class DummyScreenPaths : public DummyScreen {};
INSTANTIATE_TEST_SUITE_P(OpenedOnTheTexturePath, DummyScreenPaths, testing::Values("texture"));

TEST_P(DummyScreenPaths, BothPathsShowTheSamePicture) {
    std::vector<uint8_t> frame(640 * 480);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / 640 * 3);
    PaletteEntry palette[256] = {};
    for (int i = 0; i < 256; ++i) palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 77, 0};
    for (const ScaleMode scale : {ScaleMode::integer, ScaleMode::nearest}) {
        std::vector<uint32_t> pictures[2];
        for (int path = 0; path < 2; ++path) {
            close();
            open(path == 0 ? "texture" : "surface", scale);
            present_frame(presenter, frame.data(), 640, palette);
            std::fill_n(frame.begin() + 640 * 100, 640 * 20, uint8_t{9});
            present_frame(presenter, frame.data(), 640, palette);
            pictures[path] = shown();
            for (size_t i = 640 * 100; i < 640 * 120; ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / 640 * 3);
        }
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        size_t differing = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i) differing += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(differing, 0u) << (scale == ScaleMode::integer ? "integer" : "nearest") << ", " << output_width
                                 << " x " << output_height;
    }
}

// Sharp keeps edges crisp at every size: against nearest (no edge blurred)
// and a plain smooth stretch (each edge blurred over about the scale's width
// in pixels), it blurs each edge over less than one pixel.
TEST_P(DummyScreenPaths, SharpBlursEachEdgeOverLessThanAPixel) {
    std::vector<uint8_t> frame(640 * 480);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i % 640 % 2);  // 1-pixel columns
    PaletteEntry palette[256] = {};
    palette[1] = {255, 255, 255, 0};
    const int sizes[][2] = {{1366, 768}, {1600, 900}, {1920, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        double blurred_per_edge[2] = {};
        for (const ScaleMode scale : {ScaleMode::nearest, ScaleMode::sharp}) {
            close();
            open("texture", scale, size[0], size[1]);
            ASSERT_EQ(output_width, size[0]);
            present_frame(presenter, frame.data(), 640, palette);
            const std::vector<uint32_t> pixels = shown();
            const size_t middle = static_cast<size_t>(output_height / 2) * output_width;
            int blurred = 0;
            for (int x = 0; x < output_width; ++x) {
                const uint32_t pixel = pixels[middle + x];
                blurred += pixel != 0 && pixel != 0xFFFFFF;
            }
            blurred_per_edge[scale == ScaleMode::sharp] = blurred / 639.0;
        }
        EXPECT_EQ(blurred_per_edge[0], 0.0);
        EXPECT_GT(blurred_per_edge[1], 0.0);  // smoothed, not merely nearest
        EXPECT_LT(blurred_per_edge[1], 1.0);
    }
}

TEST(PlatformScreen, WithoutADisplayTheWindowAndScreenFailQuietly) {
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    std::unique_ptr<Platform> platform = make_sdl_platform();
    EXPECT_FALSE(platform->create_window("Wendrix2"));
    EXPECT_FALSE(platform->open_screen(640, 480));
    EXPECT_FALSE(platform->open_keyboard());
    const std::vector<uint8_t> frame(640 * 480, 1);
    PaletteEntry palette[256] = {};
    platform->present(frame.data(), 640, palette);
    platform->show_palette(frame.data(), 640, palette);
    platform->close_screen();
    EXPECT_TRUE(platform->drain_messages());
}

}  // namespace
