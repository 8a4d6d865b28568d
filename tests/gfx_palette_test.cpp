/*
 * Applies fades and flashes to a known master palette and checks the entries that reach the test
 * platform. The fixture opens an 8-bit display, then fills the master, and each test starts with a
 * fresh game. Each effect is worked out from the master and not from the colours shown before it,
 * so an earlier fade or flash leaves no trace in a later one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/display.h"
#include "gfx/palette.h"
#include "support/fixtures.h"

namespace {

struct PaletteGame : testing::Test {
    void SetUp() override {
        open_display(*t, 640, 480, 8);
        for (int i = 0; i < 256; ++i) t->master_palette[i] = {static_cast<uint8_t>(i), 128, 255, 0};
        t->master_palette[7] = {10, 200, 255, 0};
    }
    const PaletteEntry& shown(int i) { return t.platform.shown_palette[i]; }
    TestGame t;
};

void expect_rgb(const PaletteEntry& e, int r, int g, int b) {
    EXPECT_EQ(e.red, r);
    EXPECT_EQ(e.green, g);
    EXPECT_EQ(e.blue, b);
    EXPECT_EQ(e.flags, 0);
}

}  // namespace

TEST_F(PaletteGame, FadeShiftsAndClampsEveryChannel) {
    apply_fade(*t, -20);
    expect_rgb(shown(7), 0, 180, 235);
    // Red becomes 10 + 20 = 30; starting from the 0 shown last, it would be 20.
    apply_fade(*t, 20);
    expect_rgb(shown(7), 30, 220, 255);
    // 260 is more than a channel's whole range: 255 - 260 must stop at 0, and below 0 + 260 must
    // stop at 255, where a byte would wrap to 4.
    apply_fade(*t, -260);
    for (int i = 0; i < 256; ++i) expect_rgb(shown(i), 0, 0, 0);
    apply_fade(*t, 260);
    for (int i = 0; i < 256; ++i) expect_rgb(shown(i), 255, 255, 255);
}

TEST_F(PaletteGame, FadeAndFlashLeaveTheMasterUnchanged) {
    const auto master = t->master_palette;
    apply_fade(*t, -100);
    apply_flash(*t, 200);
    EXPECT_EQ(std::memcmp(master.data(), t->master_palette.data(), sizeof master), 0);
    apply_fade(*t, 0);
    for (int i = 0; i < 256; ++i) expect_rgb(shown(i), master[i].red, master[i].green, master[i].blue);
    // The display record keeps what was shown, for the fade out to read back.
    PaletteEntry read_back[256];
    get_display_palette(*t, read_back);
    expect_rgb(read_back[7], 10, 200, 255);
}

TEST_F(PaletteGame, FullFlashTurnsTheGlowingEntriesRedAndTheRestBlack) {
    apply_flash(*t, 255);
    for (int i = 0; i < 256; ++i) {
        if (i >= 63 && i <= 99) expect_rgb(shown(i), 255, 0, 0);
        else expect_rgb(shown(i), 0, 0, 0);
    }
    apply_flash(*t, 0);
    // Copied, because the next fade overwrites the shown palette.
    const auto flash_zero = t.platform.shown_palette;
    apply_fade(*t, 0);
    EXPECT_EQ(std::memcmp(flash_zero.data(), t.platform.shown_palette.data(), sizeof flash_zero), 0);
}
