// The headless twin that every game test runs on: its clock moves only when
// the game sleeps or presents, presents are a sixtieth of a second apart like
// the real screen's, and a palette change alone recolours the frame shown.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_platform.h"

namespace {

TEST(HeadlessPlatform, ClockMovesOnlyBySleepsAndPresentPacing) {
    HeadlessPlatform platform(0xFFFFFFF0u);  // wraps during the test
    ASSERT_TRUE(platform.open_screen(640, 480));
    const std::vector<uint8_t> frame(640 * 480, 1);
    PaletteEntry palette[256] = {};

    EXPECT_EQ(platform.tick_count(), 0xFFFFFFF0u);
    platform.present(frame.data(), 640, palette);  // the first present does not wait
    EXPECT_EQ(platform.tick_count(), 0xFFFFFFF0u);

    // Three presents back to back take three sixtieths: 50 ms, without drift.
    for (int i = 0; i < 3; ++i) platform.present(frame.data(), 640, palette);
    EXPECT_EQ(platform.tick_count(), 0xFFFFFFF0u + 50u);

    // A frame that slept past its sixtieth is shown at once.
    platform.sleep_ms(20);
    const uint32_t before = platform.tick_count();
    platform.present(frame.data(), 640, palette);
    EXPECT_EQ(platform.tick_count(), before);

    // A sleep shorter than the sixtieth is topped up by the present.
    platform.sleep_ms(10);
    platform.present(frame.data(), 640, palette);
    EXPECT_EQ(platform.tick_count(), before + 16);  // 16.67 ms, whole ms shown
    EXPECT_EQ(platform.presents, 6u);
}

TEST(HeadlessPlatform, PaletteChangeShowsTheFrontSurfaceWithoutTime) {
    HeadlessPlatform platform;
    ASSERT_TRUE(platform.open_screen(640, 480));
    std::vector<uint8_t> frame(700 * 480, 0);
    for (int y = 0; y < 480; ++y) frame[y * 700 + 639] = 9;  // rows of 700 bytes
    PaletteEntry palette[256] = {};
    platform.present(frame.data(), 700, palette);
    EXPECT_EQ(platform.shown_pixels[479 * 640 + 639], 9);
    EXPECT_EQ(platform.shown_pixels[479 * 640 + 638], 0);

    palette[9] = {200, 100, 50, 0};
    const uint32_t before = platform.tick_count();
    frame[0] = 9;  // drawn into the front surface since the present
    platform.show_palette(frame.data(), 700, palette);
    EXPECT_EQ(platform.shown_palette[9].red, 200);
    EXPECT_EQ(platform.shown_pixels[0], 9);
    EXPECT_EQ(platform.palette_changes, 1u);
    EXPECT_EQ(platform.presents, 1u);
    EXPECT_EQ(platform.tick_count(), before);
}

}  // namespace
