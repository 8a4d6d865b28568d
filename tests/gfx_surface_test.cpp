/*
 * Copies, fills and stretches 8-bit surfaces in memory and compares the result with what each
 * operation should leave. Backgrounds are filled with a known value first, so that pixels which
 * must stay untouched can be told from drawn ones. A blit whose rectangle does not fit is refused
 * whole and not clipped. Index 0 is skipped only when the source surface has its colour key set.
 * The display tests at the end follow two frames through the front and back buffers and try an
 * open that fails.
 */
#include <gtest/gtest.h>

#include "gfx/display.h"
#include "pixels/surface.h"
#include "support/fixtures.h"

namespace {

// Both sizes must be positive: make_surface gives null otherwise, and the result is used here
// without a check.
std::unique_ptr<Surface> filled(int w, int h, uint8_t value) {
    auto s = make_surface(w, h);
    blt_fill(*s, value, nullptr);
    return s;
}

// Counts the pixels of `s` that hold `value`.
int count(const Surface& s, uint8_t value) {
    // Goes through row() and stops at the width, because the pitch may be larger and padding bytes
    // must not be counted.
    int n = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) n += s.row(y)[x] == value;
    return n;
}

// A keyed sprite of random indices, about one in three of them the key.
std::unique_ptr<Surface> noisy_sprite(int w, int h) {
    auto sprite = make_surface(w, h);
    set_sprite_key(*sprite);
    // The fixed start gives the same sprite on every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 1103515245u + 12345u;
            // The top three bits give 0 to 7, and 0, 1 and 2 become the key: three in eight. The
            // index comes from other bits, and may itself happen to be 0.
            sprite->row(y)[x] = (state >> 29) < 3 ? 0 : static_cast<uint8_t>(state >> 16);
        }
    return sprite;
}

}  // namespace

TEST(Surface, RejectsSizesThatAreNotPositive) {
    EXPECT_EQ(make_surface(0, 10), nullptr);
    EXPECT_EQ(make_surface(10, -1), nullptr);
    auto s = make_surface(5, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->pitch, 5);
}

// A copy to (x, y) and whether it should be drawn. The right and bottom edges of src are
// exclusive, so 28 columns at x = 612 end exactly at 640 and fit, while at x = 620 they would
// reach 648.
struct CopyCase {
    const char* name;
    int32_t x, y;
    Rect src;
    bool drawn;
};

class CopyContract : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyContract, DrawsWhollyOrNothing) {
    const CopyCase& c = GetParam();
    auto back = filled(640, 480, 1);
    auto sheet = filled(100, 100, 7);
    EXPECT_EQ(blt_fast(*back, c.x, c.y, *sheet, c.src, false), c.drawn);
    const int area = (c.src.right - c.src.left) * (c.src.bottom - c.src.top);
    // A refused copy must leave no pixel at all, not the part that would fit. A drawn 28 by 28
    // cell must leave exactly 784.
    EXPECT_EQ(count(*back, 7), c.drawn ? area : 0);
}

INSTANTIATE_TEST_SUITE_P(Blits, CopyContract, testing::Values(
    CopyCase{"inside", 10, 10, {0, 0, 28, 28}, true},
    CopyCase{"touching_right_edge", 612, 0, {0, 0, 28, 28}, true},
    CopyCase{"past_right_edge", 620, 0, {0, 0, 28, 28}, false},
    CopyCase{"past_bottom_edge", 0, 460, {0, 0, 28, 28}, false},
    CopyCase{"negative_position", -1, 0, {0, 0, 28, 28}, false},
    CopyCase{"source_outside", 0, 0, {80, 80, 108, 108}, false},
    CopyCase{"source_negative", 0, 0, {-1, 0, 10, 10}, false},
    CopyCase{"empty_source", 0, 0, {5, 5, 5, 9}, false}),
    [](const testing::TestParamInfo<CopyCase>& param_info) { return param_info.param.name; });

TEST(Surface, KeyedCopySkipsIndexZeroOnlyWithTheKeySet) {
    auto back = filled(4, 1, 9);
    auto sprite = make_surface(4, 1);
    const uint8_t pixels[4] = {0, 3, 0, 4};
    std::copy(pixels, pixels + 4, sprite->row(0));

    // Asks for a keyed copy from a sprite that has no key yet, so the zeros are copied too.
    blt_fast(*back, 0, 0, *sprite, {0, 0, 4, 1}, true);
    EXPECT_EQ(std::vector<uint8_t>(back->row(0), back->row(0) + 4), (std::vector<uint8_t>{0, 3, 0, 4}));

    blt_fill(*back, 9, nullptr);
    set_sprite_key(*sprite);
    blt_fast(*back, 0, 0, *sprite, {0, 0, 4, 1}, true);
    EXPECT_EQ(std::vector<uint8_t>(back->row(0), back->row(0) + 4), (std::vector<uint8_t>{9, 3, 9, 4}));

    // The key is still set, but the caller asks for a plain copy: both are needed before a 0 is
    // skipped.
    blt_fast(*back, 0, 0, *sprite, {0, 0, 4, 1}, false);
    EXPECT_EQ(back->row(0)[0], 0);
}

TEST(Surface, KeyedCopyOfEveryWidthMatchesPixelByPixel) {
    // Every byte value, key runs of every length, and every width from one
    // pixel to beyond four chunks of sixteen, so that each way a row ends is met.
    auto sprite = noisy_sprite(80, 9);
    // These values lie at the edges of the signed and unsigned byte ranges; 0x80 is -128 when
    // signed. A key test that compares by sign instead of against 0 would drop some of them.
    sprite->row(0)[5] = 0x80;
    sprite->row(0)[6] = 0x7F;
    sprite->row(0)[7] = 0xFF;
    sprite->row(0)[8] = 0x01;
    for (int width = 1; width <= 70; ++width) {
        auto back = filled(100, 20, 0x55);
        // Source column 1 goes to column 3, so the two rows start at different offsets. The widest
        // copy ends at source column 71, still inside the sprite's 80.
        ASSERT_TRUE(blt_fast(*back, 3, 2, *sprite, {1, 0, 1 + width, 9}, true));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool inside = x >= 3 && x < 3 + width && y >= 2 && y < 11;
                // Outside the rectangle the source counts as the key, so one comparison covers
                // both skipped pixels and untouched surroundings.
                const uint8_t source = inside ? sprite->row(y - 2)[x - 3 + 1] : 0;
                ASSERT_EQ(back->row(y)[x], source != 0 ? source : 0x55) << width << ": " << x << "," << y;
            }
    }
}

TEST(Surface, FillOfARectangleAndTheWholeSurface) {
    auto s = filled(20, 10, 0);
    // The value is followed by left, top, right and bottom: columns 2 to 5 of row 3, four pixels.
    // Column 6 is the exclusive right edge and stays 0.
    fill_surface(*s, 5, 2, 3, 6, 4);
    EXPECT_EQ(count(*s, 5), 4);
    EXPECT_EQ(s->row(3)[2], 5);
    EXPECT_EQ(s->row(3)[6], 0);
    // A right edge of 0 means the whole surface.
    fill_surface(*s, 6, 10, 10, 0, 300);
    EXPECT_EQ(count(*s, 6), 200);
    // A rectangle reaching outside fills nothing.
    const Rect outside{0, 0, 21, 10};
    // One column too many is enough for a refusal; the 20 that fit are not filled either.
    EXPECT_FALSE(blt_fill(*s, 7, &outside));
    EXPECT_EQ(count(*s, 7), 0);
}

TEST(Surface, StretchScalesAndHonoursTheKey) {
    auto sheet = make_surface(2, 2);
    sheet->row(0)[0] = 1; sheet->row(0)[1] = 2;
    sheet->row(1)[0] = 0; sheet->row(1)[1] = 4;
    set_sprite_key(*sheet);
    auto back = filled(4, 4, 9);
    ASSERT_TRUE(blt_stretch_keyed(*back, {0, 0, 4, 4}, *sheet, {0, 0, 2, 2}));
    // Each source pixel becomes a block of two by two, and the block of the key at the lower left
    // keeps the background 9.
    const uint8_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {9, 9, 4, 4}, {9, 9, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(back->row(y)[x], expected[y][x]) << x << "," << y;
    EXPECT_FALSE(blt_stretch_keyed(*back, {0, 0, 5, 4}, *sheet, {0, 0, 2, 2}));
}

TEST(Surface, StretchPicksTheSourcePixelRoundedDown) {
    // Shrinking and growing by uneven factors: destination pixel d shows
    // source pixel d * source size / destination size.
    auto sheet = make_surface(100, 3);
    // The values run from 1 to 100, so a pixel's value names its column and none is 0, the value
    // of the background.
    for (int x = 0; x < 100; ++x) sheet->row(1)[x] = static_cast<uint8_t>(x + 1);
    for (int width : {1, 7, 20, 33, 99, 100, 130, 640}) {
        auto back = filled(640, 1, 0);
        ASSERT_TRUE(blt_stretch_keyed(*back, {0, 0, width, 1}, *sheet, {0, 1, 100, 2})) << width;
        // With a width of 7, pixel 3 shows column 300 / 7 = 42, which holds 43. At 640 the last
        // pixel gives 63900 / 640 = 99, so the source is never overrun.
        for (int d = 0; d < width; ++d) EXPECT_EQ(back->row(0)[d], d * 100 / width + 1) << width << " at " << d;
    }
}

TEST(Surface, StretchMatchesTheNearestSourcePixelAtEverySize) {
    // The boss's sizes (its own, the larger boss's, the beam's narrowing) and
    // uneven ones, keyed and not: each destination pixel (dx, dy) shows source
    // pixel (dx * w / dw, dy * h / dh), or leaves the destination on the key.
    for (const bool keyed : {true, false}) {
        auto sheet = noisy_sprite(140, 110);
        // With the key off, the same stretch call must copy the zeros as well.
        sheet->has_color_key = keyed;
        // The cell is 100 by 100 and starts away from the sheet's corner, so a stretch that
        // forgets its left or top offset fails.
        const Rect cell{32, 3, 132, 103};
        for (const auto& [dw, dh] : {std::pair{100, 100}, {130, 130}, {37, 100}, {100, 1}, {1, 1}, {255, 61}}) {
            auto back = filled(300, 200, 0x55);
            ASSERT_TRUE(blt_stretch_keyed(*back, {7, 5, 7 + dw, 5 + dh}, *sheet, cell));
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 300; ++x) {
                    const bool inside = x >= 7 && x < 7 + dw && y >= 5 && y < 5 + dh;
                    const uint8_t source =
                        inside ? sheet->row(cell.top + (y - 5) * 100 / dh)[cell.left + (x - 7) * 100 / dw] : 0;
                    // Without the key a 0 inside the rectangle is a real pixel, so the test for
                    // inside is needed here as well; 0 alone cannot mean untouched.
                    const uint8_t expected = inside && (source != 0 || !keyed) ? source : 0x55;
                    ASSERT_EQ(back->row(y)[x], expected) << dw << " x " << dh << ": " << x << "," << y;
                }
        }
    }
}

TEST(Display, FlipExchangesFrontAndBackAndShowsTheFront) {
    TestGame t;
    Game& game = *t;
    open_display(game, 640, 480, 8);
    ASSERT_TRUE(game.display.ready);
    fill_surface(*game.display.back, 1);
    flip(game);
    fill_surface(*game.display.back, 2);
    // After this second flip the frame of 2s is in front, and the surface with the 1s is the one
    // to draw on next.
    flip(game);
    // The back buffer now holds the frame shown before.
    EXPECT_EQ(game.display.back->row(0)[0], 1);
    EXPECT_EQ(t.platform.shown_pixels[0], 2);
    // One present for each flip; opening the display and filling the back buffer add none.
    EXPECT_EQ(t.platform.presents, 2u);
    close_display(game);
    EXPECT_FALSE(t.platform.screen_open);
    EXPECT_EQ(game.display.primary, nullptr);
}

TEST(Display, FailsWithoutAScreen) {
    TestGame t;
    // Has to be set before open_display, which is where the screen is asked for.
    t.platform.screen_fails = true;
    open_display(*t, 640, 480, 8);
    EXPECT_FALSE(t->display.ready);
    // Closing must also work on a display that never became ready.
    close_display(*t);
}
