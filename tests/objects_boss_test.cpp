/*
 * Runs the stage boss one frame at a time, straight through update_boss, and checks its phases,
 * movement, drawing, palette and hits. BossGame loads the stage; tests then write the boss record
 * by hand, with the phase in param and the frame count in tick, to start in the middle of the
 * cycle. Record 1 is scratch space: its x and y hold the target of an approach, and its x later
 * the saved width. Chance is removed by setting the generator state first, by seed search or by
 * stepping it backwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio/sound.h"
#include "core/random.h"
#include "objects/boss.h"
#include "support/scene_fixtures.h"
#include "world/stage_loader.h"

namespace {

// The boss stage loaded; the boss is record 0, its work record record 1.
struct BossGame {
    BossGame(uint8_t corner_exit = 0) {
        s.game.stage.number = 6;
        s.game.stage.corner_exit_taken = corner_exit;
        if (!load_stage(s.game)) throw std::runtime_error("boss stage");
    }
    SceneGame s;
    // Refers into s, so s must be declared first; a copied BossGame would still use the source's
    // game.
    Game& game = s.game;
    ObjectRecord& boss() { return game.stage.objects[0]; }
    ObjectRecord& work() { return game.stage.objects[1]; }
    int32_t width() const { return game.object_size[object_type_boss].right; }
    void step() { update_boss(game, 0); }
    // Seeds the generator so that its next `count` draws satisfy `wanted`.
    void seed_for(int count, const std::function<bool(const std::vector<int32_t>&)>& wanted) {
        // Tries seeds in turn and puts the accepted one back, since the trial draws have moved the
        // state on.
        for (uint32_t seed = 1; seed < 50000000; ++seed) {
            game.random_state = seed;
            std::vector<int32_t> draws;
            for (int i = 0; i < count; ++i) draws.push_back(draw_random(game));
            if (wanted(draws)) {
                game.random_state = seed;
                return;
            }
        }
        FAIL() << "no seed found";
    }
};

// The generator's state one draw earlier (its step is state x 214013 + 2531011).
uint32_t previous_state(uint32_t state) {
    uint32_t inverse = 214013;
    // Newton's iteration for the inverse modulo 2^32, relying on unsigned wrap-around. An odd
    // number is its own inverse modulo 8, so the start has 3 correct bits and the rounds double
    // them: 6, 12, 24, 48, with one round to spare.
    for (int i = 0; i < 5; ++i) inverse *= 2 - 214013 * inverse;
    return (state - 2531011u) * inverse;
}

TEST(Boss, RandomTargetsKeepTheBoxOnTheScreen) {
    // The largest draw must give 539, one less than 640 minus the box's width of 100. With the
    // corner exit taken both upper limits are 30 lower, 509 and 349.
    const struct { uint8_t corner_exit; int draw_index; int32_t draw; int16_t expected; } cases[] = {
        {0, 0, 32767, 539}, {0, 1, 32767, 379}, {0, 0, 0, 0}, {0, 1, 0, 0},
        {1, 0, 32767, 509}, {1, 1, 32767, 349},
    };
    for (const auto& c : cases) {
        BossGame b(c.corner_exit);
        SCOPED_TRACE(testing::Message() << "corner exit " << int{c.corner_exit} << ", draw " << c.draw_index << " = " << c.draw);
        // Draw number c.draw_index (r1 first, then r2) gives c.draw.
        uint32_t state = static_cast<uint32_t>(c.draw) << 16;
        // A draw is bits 16 to 30 of the state after its step, so 32767 comes from 0x7FFF0000. One
        // step back makes it the first draw, two steps back the second.
        for (int i = 0; i <= c.draw_index; ++i) state = previous_state(state);
        b.game.random_state = state;
        b.step();
        EXPECT_EQ(c.draw_index == 0 ? b.work().x : b.work().y, c.expected) << c.draw << " " << c.draw_index;
        EXPECT_EQ(b.boss().param, 1) << "the approach began in the same frame";
        EXPECT_EQ(b.boss().tick, 1);
    }
}

TEST(Boss, TheApproachEndsAtTheTargetOrAfterFiftyFrames) {
    BossGame far;
    far.boss() = ObjectRecord{0, 0, object_type_boss, 1, 30, 0};
    far.work().x = 539;
    far.work().y = 379;
    // At 10 pixels a frame y covers 379 in 38 frames and waits there, while x has reached just 500
    // when frame 50 ends the approach.
    for (int f = 1; f < 50; ++f) far.step();
    EXPECT_EQ(far.boss().param, 1);
    far.step();
    EXPECT_EQ(far.boss().param, 2);
    EXPECT_EQ(far.boss().x, 500);
    EXPECT_EQ(far.boss().y, 379) << "moves stop at the target";

    BossGame near;
    near.boss() = ObjectRecord{0, 0, object_type_boss, 1, 30, 0};
    near.work().x = 25;
    near.work().y = 0;
    for (int f = 0; f < 3; ++f) near.step();
    EXPECT_EQ(near.boss().param, 2);
    EXPECT_EQ(near.boss().x, 25);
}

TEST(Boss, ChoosingAnAttackDrawsInOrder) {
    // Up to three draws decide: a first above 16383 picks phase 3, otherwise a second above 8191
    // picks 13, otherwise the third chooses between 3 and 0.
    const struct { std::function<bool(const std::vector<int32_t>&)> draws; int16_t phase; } cases[] = {
        {[](auto& d) { return d[0] > 16383; }, 3},
        {[](auto& d) { return d[0] <= 16383 && d[1] > 8191; }, 13},
        {[](auto& d) { return d[0] <= 16383 && d[1] <= 8191 && d[2] > 16383; }, 3},
        {[](auto& d) { return d[0] <= 16383 && d[1] <= 8191 && d[2] <= 16383; }, 0},
    };
    for (const auto& c : cases) {
        BossGame b;
        b.boss() = ObjectRecord{200, 200, object_type_boss, 2, 30, 37};
        SCOPED_TRACE(testing::Message() << "the attack expected: phase " << c.phase);
        b.seed_for(3, c.draws);
        b.step();
        EXPECT_EQ(b.boss().param, c.phase);
        EXPECT_EQ(b.boss().tick, 0);
    }
}

TEST(Boss, TheDropDashesAwayFromItsHalfOfTheScreen) {
    // The left edge decides, not the middle of the box: 319 goes to phase 7 although a box 100
    // wide is centred at 369.
    const struct { int16_t x; int16_t phase; } cases[] = {{500, 8}, {319, 7}, {320, 8}};
    for (const auto& c : cases) {
        BossGame b;
        b.boss() = ObjectRecord{c.x, 360, object_type_boss, 6, 30, 0};
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        b.step();
        EXPECT_EQ(b.boss().y, 380) << "a move past the bound stops at it";
        EXPECT_EQ(b.boss().param, c.phase) << c.x;
    }
}

TEST(Boss, SqueezesIntoTheRightWallAndSpringsBackInFourFramesEach) {
    BossGame b;
    b.boss() = ObjectRecord{540, 380, object_type_boss, 9, 30, 0};
    b.work().x = 100;
    // Width falls and x rises by 20 together, so the right edge stays at 640 (80 + 560, 20 + 620).
    // The width is kept in the game's size table, not in the record.
    const int32_t squeeze[4][2] = {{80, 560}, {60, 580}, {40, 600}, {20, 620}};
    for (const auto& expected : squeeze) {
        EXPECT_EQ(b.boss().param, 9);
        b.step();
        EXPECT_EQ(b.width(), expected[0]);
        EXPECT_EQ(b.boss().x, expected[1]);
    }
    EXPECT_EQ(b.boss().param, 10);
    for (int f = 0; f < 4; ++f) b.step();
    EXPECT_EQ(b.width(), 100);
    EXPECT_EQ(b.boss().x, 540);
    EXPECT_EQ(b.boss().param, 8);
}

TEST(Boss, ChargeBeamAndDischargeFlashThePalette) {
    BossGame b;
    b.game.master_palette.fill(PaletteEntry{});
    b.boss() = ObjectRecord{0, 300, object_type_boss, 15, 30, 0};
    auto red = [&] { return b.s.platform.shown_palette[63].red; };
    b.seed_for(1, [](auto& d) { return d[0] > 16383; });
    std::vector<int> charge;
    for (int f = 0; f < 26; ++f) {
        b.step();
        charge.push_back(red());
    }
    // The values fit 255 x frame / 26 cut to a whole number: 9.8 gives 9, 19.6 gives 19, and frame
    // 26 reaches 255.
    EXPECT_EQ(charge[0], 9);
    EXPECT_EQ(charge[1], 19);
    EXPECT_EQ(charge[24], 245);
    EXPECT_EQ(charge[25], 255);
    EXPECT_EQ(b.s.platform.shown_palette[62].red, 0);
    ASSERT_EQ(b.boss().param, 16);
    EXPECT_EQ(b.s.audio_events("effect", effect_beem), 1);
    EXPECT_EQ(b.work().x, 100) << "the normal width is saved";

    // The beam: 255 and 0 in turn from the saved width to the right edge; the
    // boss keeps its picture's width while its box spans the screen.
    const uint8_t* row = b.game.display.back->row(301);
    EXPECT_EQ(row[100], 255);
    EXPECT_GE(row[99], 148);
    b.step();
    EXPECT_EQ(row[639], 0);
    EXPECT_EQ(b.width(), 640);
    // The beam began in the last charge frame, so with the step above these make 101 beam frames;
    // the next step ends it and restores the width.
    for (int f = 0; f < 99; ++f) b.step();
    EXPECT_EQ(b.boss().param, 16);
    EXPECT_EQ(red(), 255);
    b.step();
    EXPECT_EQ(b.boss().param, 17);
    EXPECT_EQ(b.width(), 100);

    std::vector<int> discharge;
    for (int f = 0; f < 25; ++f) {
        b.step();
        discharge.push_back(red());
    }
    // The values fit 255 less the whole part of 255 x frame / 25: 255 - 10 = 245, 255 - 244 = 11,
    // then 0. The phase changes one frame after black.
    EXPECT_EQ(discharge[0], 245);
    EXPECT_EQ(discharge[23], 11);
    EXPECT_EQ(discharge[24], 0);
    b.step();
    EXPECT_EQ(b.boss().param, 0);
    EXPECT_EQ(b.work().tick, 0);
}

TEST(Boss, RisesToBeamHeightAndBeams) {
    BossGame b;
    b.boss() = ObjectRecord{0, 260, object_type_boss, 18, 30, 0};
    b.step();
    EXPECT_EQ(b.boss().y, 255);
    EXPECT_EQ(b.boss().param, 18);
    // Rising 5 pixels a frame, it arrives at 250, and the beam with its sound starts in that same
    // frame.
    b.step();
    EXPECT_EQ(b.boss().y, 250);
    EXPECT_EQ(b.boss().param, 16);
    EXPECT_EQ(b.s.audio_events("effect", effect_beem), 1);
}

TEST(Boss, ShotsCostAHitPointOutsideTheBeamOnly) {
    BossGame b;
    b.boss().param = 16;
    b.boss().life = 5;
    boss_shot_hit(b.game, 0);
    EXPECT_EQ(b.boss().life, 5);
    EXPECT_EQ(b.s.audio_events("effect", effect_hit), 0) << "the beam swallows the shot silently";
    b.boss().param = 3;
    boss_shot_hit(b.game, 0);
    EXPECT_EQ(b.boss().life, 4);
    EXPECT_EQ(b.s.audio_events("effect", effect_hit), 1);
    EXPECT_EQ(b.game.scene, scene_opening);
    b.boss().life = 1;
    boss_shot_hit(b.game, 0);
    EXPECT_EQ(b.boss().life, 0);
    EXPECT_EQ(b.boss().tick, 10);
    EXPECT_EQ(b.game.scene, scene_stage_clear);
}

TEST(Boss, WithoutAWorkRecordTheBossStandsStill) {
    BossGame b;
    // From here on work() must not be called, because record 1 no longer exists.
    b.game.stage.objects.resize(1);
    b.boss() = ObjectRecord{200, 100, object_type_boss, 1, 30, 0};
    for (int f = 0; f < 10; ++f) b.step();
    EXPECT_EQ(b.boss().x, 200);
    EXPECT_EQ(b.boss().param, 1);
    EXPECT_GE(b.game.display.back->row(150)[250], 148) << "still drawn";
    update_boss(b.game, 1);  // no record at all
}
}  // namespace
