// The processor scaler: every destination pixel against the nearest-neighbour
// rule worked out pixel by pixel, at whole factors, uneven sizes and smaller
// windows, with padded rows on both sides.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/sdl/cpu_scaler.h"

namespace {

struct ScaleCase {
    int out_width;
    int out_height;
    int width = 64;  // of the frame; 61 leaves a part of eight pixels at each row's end
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << "frame " << c.width << " wide to " << c.out_width << " x " << c.out_height;
}

class CpuScaler : public testing::TestWithParam<ScaleCase> {};

TEST_P(CpuScaler, EveryPixelShowsTheSourcePixelUnderItsCentre) {
    const ScaleCase c = GetParam();
    // A frame of 64 (or 61) x 48 with rows padded to 67 bytes, every index used.
    const int width = c.width;
    constexpr int height = 48;
    constexpr int pitch = 67;
    std::vector<uint8_t> frame(pitch * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame[y * pitch + x] = static_cast<uint8_t>(x * 5 + y * 17);
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010305);
    // Output rows padded by three pixels, which must stay as they were.
    constexpr uint32_t untouched = 0xDEADBEEF;
    const int out_stride = c.out_width + 3;
    std::vector<uint32_t> out(static_cast<size_t>(out_stride) * c.out_height, untouched);
    scale_frame(frame.data(), pitch, width, height, table, reinterpret_cast<uint8_t*>(out.data()), out_stride * 4,
                c.out_width, c.out_height);
    for (int y = 0; y < c.out_height; ++y) {
        const int sy = (2 * y + 1) * height / (2 * c.out_height);
        for (int x = 0; x < out_stride; ++x) {
            const int sx = (2 * x + 1) * width / (2 * c.out_width);
            const uint32_t expected = x < c.out_width ? table[frame[sy * pitch + sx]] : untouched;
            ASSERT_EQ(out[static_cast<size_t>(y) * out_stride + x], expected)
                << c.out_width << " x " << c.out_height << " at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CpuScaler,
                         testing::Values(ScaleCase{64, 48}, ScaleCase{128, 96}, ScaleCase{192, 144},
                                         ScaleCase{320, 240}, ScaleCase{144, 108}, ScaleCase{100, 57},
                                         ScaleCase{32, 24}, ScaleCase{7, 5}, ScaleCase{129, 96},
                                         // whole factors 1 to 5 and uneven ones, every column run 1 to 6 wide
                                         ScaleCase{61, 48, 61}, ScaleCase{122, 96, 61}, ScaleCase{183, 144, 61},
                                         ScaleCase{244, 192, 61}, ScaleCase{305, 240, 61}, ScaleCase{137, 103, 61},
                                         ScaleCase{230, 200, 61}, ScaleCase{340, 250, 61}));

TEST(CpuScaler, DrawsOnlyTheRowsThatShowTheChangedBand) {
    // 16 x 12 frame enlarged to 40 x 30 (2.5 times): rows 5 to 8 of the
    // source are drawn again with other colours, every other row stays.
    std::vector<uint8_t> frame(16 * 12);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
    uint32_t before[256];
    uint32_t after[256];
    for (int i = 0; i < 256; ++i) {
        before[i] = static_cast<uint32_t>(i);
        after[i] = static_cast<uint32_t>(i) | 0x10000u;
    }
    std::vector<uint32_t> out(40 * 30);
    auto* bytes = reinterpret_cast<uint8_t*>(out.data());
    scale_frame(frame.data(), 16, 16, 12, before, bytes, 40 * 4, 40, 30);
    int top = -1;
    int bottom = -1;
    scale_frame_rows(frame.data(), 16, 16, 12, after, bytes, 40 * 4, 40, 30, 5, 9, top, bottom);
    for (int y = 0; y < 30; ++y) {
        const int sy = (2 * y + 1) * 12 / 60;
        const bool redrawn = sy >= 5 && sy < 9;
        EXPECT_EQ(redrawn, y >= top && y < bottom) << y;
        for (int x = 0; x < 40; ++x) {
            const uint8_t index = frame[sy * 16 + (2 * x + 1) * 16 / 80];
            ASSERT_EQ(out[y * 40 + x], redrawn ? after[index] : before[index]) << x << "," << y;
        }
    }
}

TEST(CpuScaler, ConvertsRowsOfEveryLength) {
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint32_t>(i) * 0x01010101u ^ 0x00FF00FFu;
    std::vector<uint8_t> row(40);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(250 + i * 3);
    for (int count = 0; count <= 40; ++count) {
        std::vector<uint32_t> out(41, 7);
        convert_row(row.data(), table, out.data(), count);
        for (int x = 0; x <= 40; ++x) ASSERT_EQ(out[x], x < count ? table[row[x]] : 7u) << count << " at " << x;
    }
}

TEST(CpuScaler, FillsOnlyOutsideThePicture) {
    constexpr int w = 9;
    constexpr int h = 6;
    std::vector<uint32_t> out(w * h, 1);
    fill_outside(reinterpret_cast<uint8_t*>(out.data()), w * 4, w, h, 2, 1, 5, 3, 0xFF000000u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 1 && y < 4;
            EXPECT_EQ(out[y * w + x], inside ? 1u : 0xFF000000u) << x << "," << y;
        }
}

}  // namespace
