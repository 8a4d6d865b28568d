/*
 * Checks the arithmetic that places a 640 by 480 picture in a window, and the limit put on a
 * window's size before it opens. Tables of window sizes and expected results are run through
 * lay_out_picture and limit_window_size. Both are called with plain numbers, so no window or
 * display is needed.
 */
#include <gtest/gtest.h>

#include "platform/port/port_layout.h"

namespace {

// The expected layout is written as x, y, width, height and then the enlargement factor.
struct Case {
    int window_width, window_height;
    ScaleMode mode;
    PictureLayout expected;
};

// For 1366x768 in sharp mode the height decides: 768 / 480 is 1.6, so the picture is 1024 wide,
// starts at (1366 - 1024) / 2 = 171, and 1.6 rounds up to factor 2. At 641x481 the width decides,
// and the height of 480.75 is cut to 480.
TEST(PortLayout, EachModeAtTheCommonScreenSizes) {
    const Case cases[] = {
        // integer: the largest whole multiple, centred with black borders
        {1280, 1024, ScaleMode::integer, {0, 32, 1280, 960, 2}},
        {1920, 1080, ScaleMode::integer, {320, 60, 1280, 960, 2}},
        {2560, 1440, ScaleMode::integer, {320, 0, 1920, 1440, 3}},
        {640, 480, ScaleMode::integer, {0, 0, 640, 480, 1}},
        // sharp: the fit, enlarged first by the whole factor rounded up
        {1280, 1024, ScaleMode::sharp, {0, 32, 1280, 960, 2}},
        {1920, 1080, ScaleMode::sharp, {240, 0, 1440, 1080, 3}},
        {1366, 768, ScaleMode::sharp, {171, 0, 1024, 768, 2}},
        {1600, 900, ScaleMode::sharp, {200, 0, 1200, 900, 2}},
        {2560, 1440, ScaleMode::sharp, {320, 0, 1920, 1440, 3}},
        {800, 600, ScaleMode::sharp, {0, 0, 800, 600, 2}},
        {641, 481, ScaleMode::sharp, {0, 0, 641, 480, 2}},
        // nearest: the fit alone
        {1920, 1080, ScaleMode::nearest, {240, 0, 1440, 1080, 1}},
        {1920, 1200, ScaleMode::nearest, {160, 0, 1600, 1200, 1}},
    };
    for (const Case& c : cases) {
        const PictureLayout got = lay_out_picture(c.window_width, c.window_height, 640, 480, c.mode);
        const PictureLayout& want = c.expected;
        EXPECT_EQ(got.x, want.x) << c.window_width << "x" << c.window_height;
        EXPECT_EQ(got.y, want.y) << c.window_width << "x" << c.window_height;
        EXPECT_EQ(got.width, want.width) << c.window_width << "x" << c.window_height;
        EXPECT_EQ(got.height, want.height) << c.window_width << "x" << c.window_height;
        EXPECT_EQ(got.factor, want.factor) << c.window_width << "x" << c.window_height;
    }
}

TEST(PortLayout, AWindowSmallerThanThePictureShowsItWholeInEveryMode) {
    for (const ScaleMode mode : {ScaleMode::integer, ScaleMode::sharp, ScaleMode::nearest}) {
        // The width decides here: 320 / 640 halves the picture to 320x240, leaving (400 - 240) / 2
        // = 80 rows above it. Integer mode has no whole multiple that fits, so it must shrink like
        // the others, with the factor held at 1.
        const PictureLayout got = lay_out_picture(320, 400, 640, 480, mode);
        EXPECT_EQ(got.width, 320);
        EXPECT_EQ(got.height, 240);
        EXPECT_EQ(got.x, 0);
        EXPECT_EQ(got.y, 80);
        EXPECT_EQ(got.factor, 1);
    }
    // A window without area has to give an empty picture.
    const PictureLayout none = lay_out_picture(0, 0, 640, 480, ScaleMode::sharp);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

}  // namespace

TEST(PortLayout, AWindowAskedLargerThanTheDesktopOpensAtTheDesktopsSize) {
    struct Case {
        int width, height, usable_width, usable_height, opened_width, opened_height;
    };
    // Width and height are limited apart from each other, so 1920x600 becomes 1280x600 and the
    // shape is not kept. The lower bound of 64 wins over a usable size of 0.
    const Case cases[] = {
        {16384, 16384, 1280, 976, 1280, 976},
        {800, 600, 1280, 976, 800, 600},
        {1920, 600, 1280, 976, 1280, 600},
        {640, 480, 0, 0, 64, 64},  // a desktop that gives no size still opens a window
    };
    for (const Case& c : cases) {
        int width = c.width;
        int height = c.height;
        limit_window_size(width, height, c.usable_width, c.usable_height);
        EXPECT_EQ(width, c.opened_width) << c.width << " x " << c.height;
        EXPECT_EQ(height, c.opened_height) << c.width << " x " << c.height;
    }
}
