// The play clock and the status row: kill icons, explosions, the countdown to
// the stage clear, the energy bar and the boss's bar.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "gfx/display.h"
#include "objects/objects.h"
#include "objects/status.h"
#include "support/objects_fixtures.h"

namespace {

// Rects run left, top, right, bottom, with the right and bottom edges outside. On pat_sheet the
// digits take rows 0 to 16, the bar frame rows 17 to 42 and the kill icon rows 43 to 70.
const Rect kill_icon{0, 43, 28, 71};
const Rect bar_frame{0, 17, 106, 43};

// The frames are 32 x 32 and stacked downwards, so frame 4 is rows 128 to 159.
Rect explosion_frame(int t) { return {0, 32 * t, 32, 32 * t + 32}; }

class StatusRow : public ::testing::Test {
protected:
    void SetUp() override { set_up_object_game(game); }
    Surface& back() { return *game.display.back; }
    TestGame test;
    // Bound to the object inside test, so test has to stay declared before it: members are
    // initialised in declaration order.
    Game& game = *test;
};

struct ClockCase {
    const char* before;  // most significant digit first
    const char* after;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.before << " -> " << c.after; }

class PlayClock : public StatusRow, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(PlayClock, AddsOneFrameWithCarry) {
    const ClockCase c = GetParam();
    // play_clock keeps its lowest digit at index 0, the reverse of the string: "00001999" puts 9
    // in entries 0 to 2 and 1 in entry 3.
    for (int k = 0; k < 8; ++k) game.play_clock[k] = static_cast<uint8_t>(c.before[7 - k] - '0');
    update_play_clock(game);
    std::string after;
    for (int k = 7; k >= 0; --k) after += static_cast<char>('0' + game.play_clock[k]);
    EXPECT_EQ(after, c.after);
    for (int k = 0; k < 8; ++k) {
        const int32_t digit = game.play_clock[k];
        // The update also draws the clock. Digit 0 stands at x 115 and each higher one 16 pixels
        // further left, down to x 3 for digit 7.
        EXPECT_TRUE(shows_cell(back(), 115 - 16 * k, 460, *game.pat_sheet, {16 * digit, 0, 16 * digit + 16, 17}))
            << "digit " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Carries, PlayClock,
                         ::testing::Values(ClockCase{"00000000", "00000001"}, ClockCase{"00000009", "00000010"},
                                           ClockCase{"00001999", "00002000"}, ClockCase{"99999999", "00000000"}));

TEST_F(StatusRow, KillIconsStandRightAlignedOnePerKillNeeded) {
    game.stage.kills_to_clear = 3;
    draw_status(game);
    // Slots are 32 wide and end at the right edge, 640, so three begin at 544, 576 and 608. The
    // 28-pixel icon sits 2 pixels inside its slot, hence 546, 578 and 610.
    for (int32_t x : {546, 578, 610}) EXPECT_TRUE(shows_cell(back(), x, 450, *game.pat_sheet, kill_icon)) << x;
    EXPECT_TRUE(blank(back(), {514, 448, 546, 480}));
}

TEST_F(StatusRow, AnExplosionTakesTheLeftmostSlotUntilItEnds) {
    game.stage.kills_to_clear = 3;
    // Life 0 with tick 0 is a destroyed object whose explosion is about to start.
    set_objects(game, {make_object(0, 100, 100, 30, 0, 0)});
    draw_status(game);
    EXPECT_TRUE(shows_cell(back(), 544, 448, *game.bmb_sheet, explosion_frame(0)));
    EXPECT_TRUE(shows_cell(back(), 578, 450, *game.pat_sheet, kill_icon));
    EXPECT_TRUE(shows_cell(back(), 610, 450, *game.pat_sheet, kill_icon));
    EXPECT_EQ(game.stage.objects[0].tick, 1);

    // Nine more draws show frames 1 to 9. The kill is counted only as the tenth frame ends, so the
    // count drops from 3 to 2 here.
    for (int frame = 1; frame < 10; ++frame) draw_status(game);
    EXPECT_EQ(game.stage.kills_to_clear, 2);
    // Cleared so that pixels left by earlier draws cannot pass for new ones.
    fill_surface(back(), 0);
    draw_status(game);
    EXPECT_TRUE(blank(back(), {512, 448, 578, 480}));
    EXPECT_TRUE(shows_cell(back(), 578, 450, *game.pat_sheet, kill_icon));
    EXPECT_TRUE(shows_cell(back(), 610, 450, *game.pat_sheet, kill_icon));
    EXPECT_EQ(game.scene, scene_play);
}

TEST_F(StatusRow, ExplosionsRunningTogetherFillTheSlotsInTableOrder) {
    game.stage.kills_to_clear = 3;
    // The middle record has reached tick 10, the end of an explosion, so it takes no slot and the
    // third record gets the second one.
    set_objects(game, {make_object(0, 100, 100, 30, 0, 4), make_object(5, 0, 0, 0, 0, 10),
                       make_object(1, 100, 100, 30, 0, 7)});
    draw_status(game);
    EXPECT_TRUE(shows_cell(back(), 544, 448, *game.bmb_sheet, explosion_frame(4)));
    EXPECT_TRUE(shows_cell(back(), 576, 448, *game.bmb_sheet, explosion_frame(7)));
    EXPECT_TRUE(shows_cell(back(), 610, 450, *game.pat_sheet, kill_icon));
    EXPECT_EQ(game.stage.objects[1].tick, 10) << "a collected item is not counted";
}

TEST_F(StatusRow, TheLastExplosionClearsTheStageNineFramesAfterTheKill) {
    game.stage.kills_to_clear = 1;
    set_objects(game, {make_object(0, 100, 100, 30, 2, 0)});
    place_shot(game, 0, 105, 105);
    int frame = 0;
    // The limit of 20 ends the loop if the stage never clears. Within a frame the walk comes
    // before the status row, so the explosion's frame 0 is already shown on the frame of the kill.
    for (; frame < 20 && game.scene == scene_play; ++frame) {
        update_objects(game);
        update_play_clock(game);
        draw_status(game);
    }
    EXPECT_EQ(game.scene, scene_stage_clear);
    EXPECT_EQ(frame, 10) << "the kill frame and nine more";
    EXPECT_EQ(game.stage.kills_to_clear, 0);
    EXPECT_EQ(times_played(test, effect_bomb), 1);
}

TEST_F(StatusRow, TheEnergyBarShowsTheEnergyAndThePartLostAMomentAgo) {
    game.player.energy = 60;
    game.player.damage_bar = 20;
    draw_status(game);
    // One pixel per point from x 150: 60 energy ends at 210, and the 20 just lost carry on to 230.
    EXPECT_TRUE(filled_with(back(), {150, 455, 210, 475}, 134));
    EXPECT_TRUE(filled_with(back(), {210, 455, 230, 475}, 131));
    EXPECT_NE(back().row(455)[230], 131);
    EXPECT_NE(back().row(454)[150], 134);
    EXPECT_NE(back().row(475)[150], 134);
    EXPECT_TRUE(shows_cell(back(), 147, 452, *game.pat_sheet, {0, 17, 3, 43})) << "the frame's left side";
}

TEST_F(StatusRow, AnEmptyEnergyBarDrawsNothing) {
    game.player.energy = 0;
    draw_status(game);
    EXPECT_TRUE(shows_cell(back(), 147, 452, *game.pat_sheet, bar_frame));
}

struct BossBarCase {
    int16_t life;
    int32_t length;
};

void PrintTo(const BossBarCase& c, std::ostream* os) { *os << "life " << c.life; }

class BossBar : public StatusRow, public ::testing::WithParamInterface<BossBarCase> {};

// The length is life * 100 / 30 with the fraction dropped: 15 gives 50, and 1 gives 3.
TEST_P(BossBar, ThirtyHitPointsFillOneHundredPixels) {
    const BossBarCase c = GetParam();
    game.stage.number = 6;
    game.stage.kills_to_clear = 2;
    // The second record is an explosion at tick 0, which an ordinary stage would advance to 1.
    set_objects(game, {make_object(9, 200, 200, 0, c.life), make_object(0, 0, 0, 0, 0, 0)});
    draw_status(game);
    EXPECT_TRUE(shows_cell(back(), 490, 451, *game.pat_sheet, kill_icon));
    if (c.length > 0) {
        EXPECT_TRUE(filled_with(back(), {530, 455, 530 + c.length, 475}, 134));
    }
    // The first column past the bar must differ. With life 0 this is column 530 itself, so no bar
    // may be drawn at all.
    EXPECT_NE(back().row(465)[530 + c.length], 134);
    EXPECT_EQ(game.stage.objects[1].tick, 0) << "no explosions advance on the boss's stage";
    // An icon at y 450 would reach into these four rows, while the bar's fill starts lower, at
    // 455.
    EXPECT_TRUE(blank(back(), {578, 448, 640, 452})) << "no kill icons";
}

INSTANTIATE_TEST_SUITE_P(HitPoints, BossBar,
                         ::testing::Values(BossBarCase{30, 100}, BossBarCase{15, 50}, BossBarCase{1, 3},
                                           BossBarCase{0, 0}));

}  // namespace
