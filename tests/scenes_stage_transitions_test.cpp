/*
 * Follows a game through stage clear, fade-out, stage start and play. A test either enters a scene
 * directly by setting scene and scene_step, or gets to play through enter_play(), then steps
 * frames and compares state, pixels, palette, sounds and elapsed ticks. Stage clear raises the
 * stage number and tallies the play clock, the fade-out leads to stage start, and stage start
 * loads and fades in the stage before play. The last tests measure how long a fall out of the map
 * takes, then use that count to place other events in the very same frame.
 */
#include <gtest/gtest.h>

#include "gfx/palette.h"
#include "support/scene_fixtures.h"
#include "world/stage_loader.h"

namespace {
using namespace scene_values;

// A game in play of stage `number`, after its stage start.
void enter_play(SceneGame& s, int16_t number) {
    // The number must be set before the stage start runs, as that scene loads the stage. The
    // ASSERT below leaves this helper but not the calling test, which goes on after a failure
    // here.
    s.game.stage.number = number;
    s.game.scene = scene_stage_start;
    s.game.scene_step = 0;
    ASSERT_TRUE(s.run_until(scene_play, 0, 40));
}

TEST(StageClear, GivesTwentyEnergyUpToAHundred) {
    // 90 + 20 is capped at 100, 70 + 20 gives 90, and a full 100 stays as it is.
    const struct { int16_t before, after; } cases[] = {{90, 100}, {70, 90}, {100, 100}};
    for (const auto& c : cases) {
        SceneGame s;
        // Entering stage clear directly skips the stage start, so the stage is loaded by hand.
        ASSERT_TRUE(load_stage(s.game));
        s.game.player.energy = c.before;
        s.game.scene = scene_stage_clear;
        ASSERT_TRUE(s.frame());
        EXPECT_EQ(s.game.player.energy, c.after) << c.before;
        EXPECT_EQ(s.game.stage.number, 1);
        EXPECT_EQ(s.game.scene_step, 1);
    }
}

TEST(StageClear, ClearingStageSixGoesStraightToTheEnding) {
    SceneGame s;
    // Stage 6 is the last one: the number still rises to 7, but no energy is given and no picture
    // is shown before the ending takes over.
    s.game.stage.number = 6;
    s.game.player.energy = 50;
    s.game.scene = scene_stage_clear;
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_ending);
    EXPECT_EQ(s.game.scene_step, 0);
    EXPECT_EQ(s.game.stage.number, 7);
    EXPECT_EQ(s.game.player.energy, 50);
    EXPECT_EQ(s.platform.presents, 0u);
}

TEST(StageClear, AStepItDoesNotHaveStartsTheStageClearOver) {
    SceneGame s;
    ASSERT_TRUE(load_stage(s.game));
    s.game.scene = scene_stage_clear;
    s.game.scene_step = 9;
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.stage.number, 1);
    EXPECT_EQ(s.game.scene_step, 1);
}

// The pattern cell that the tally must have stamped at (x, 350) of map_surface.
bool stamped(const Game& game, int x, int cell_left, int width, int height) {
    // Compares every pixel of the cell, so a stamp that is shifted, cut short or taken from the
    // wrong cell fails. Cells start at row 0 of the pattern sheet.
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx)
            if (game.map_surface->row(350 + dy)[x + dx] != game.pat_sheet->row(dy)[cell_left + dx]) return false;
    return true;
}

TEST(StageClear, TalliesThePlayClockOneDigitPerFrameFromX328To440) {
    SceneGame s;
    enter_play(s, 0);
    // Lowest digit first, so the tally has to show it reversed, as 00000345. It is written after
    // enter_play() and just before the scene changes, so no play frame can advance it.
    const uint8_t clock[8] = {5, 4, 3, 0, 0, 0, 0, 0};  // 345 frames
    std::copy(clock, clock + 8, s.game.play_clock);
    s.game.scene = scene_stage_clear;
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.audio_events("music_stop"), 1) << "no music during the tally";
    ASSERT_TRUE(s.run_until(scene_stage_clear, 4, 40));
    EXPECT_EQ(s.shown(300, 200), clear);

    const uint32_t tally_start = s.platform.tick_count();
    ASSERT_TRUE(s.run_until(scene_stage_clear, 5, 4));
    // The cells are 16 wide but 15 apart, on the sheet as well as on the map. The column that two
    // neighbours share therefore has the same source, and a later stamp does not spoil the check
    // of an earlier one.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(stamped(s.game, 200 + 15 * k, 161 + 15 * k, 16, 16)) << k;

    ASSERT_TRUE(s.frame());
    EXPECT_TRUE(stamped(s.game, 328, 0, 16, 17));
    // 440 is the place of the eighth digit, 328 + 16 * 7, and must still show the background after
    // the first digit.
    EXPECT_EQ(s.game.map_surface->row(350)[440], clear) << "one digit per frame";
    ASSERT_TRUE(s.run_until(scene_stage_clear, 6, 7));
    const int digits[8] = {0, 0, 0, 0, 0, 3, 4, 5};
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(stamped(s.game, 328 + 16 * i, 16 * digits[i], 16, 17)) << i;
    const uint32_t d = s.game.frame_delay;
    // Twelve stamps, four cells and eight digits, take 2 * d + 75 ticks each, with 250 more on
    // top. A delay of 10 would give 12 * 95 + 250 = 1390.
    EXPECT_EQ(s.platform.tick_count() - tally_start, 12 * (2 * d + 75) + 100 + 150);

    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_fade_out);
    EXPECT_EQ(s.game.scene_counter, 0);
}

TEST(StageClear, MissingPictureStopsTheGameWithOneLine) {
    SceneGame s;
    ASSERT_TRUE(load_stage(s.game));
    std::remove("gxp/clear.gxp");
    s.game.scene = scene_stage_clear;
    // The picture is not loaded until step 2, so the earlier steps must still succeed without it.
    ASSERT_TRUE(s.run_until(scene_stage_clear, 2, 20));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.frame());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "wendrix2: cannot load gxp/clear.gxp: missing\n");
}

TEST(FadeOut, StartsFromTheColoursOnTheScreen) {
    SceneGame s;
    for (int i = 0; i < 256; ++i) s.game.master_palette[i] = PaletteEntry{uint8_t(i), 40, 200, 0};
    apply_fade(s.game, -30);
    // With the master palette emptied, the right colours can come only from the shown palette. Red
    // 100 was shown as 70 after the fade of -30; that becomes the new master value, and the first
    // step of -20 shows 50.
    s.game.master_palette.fill(PaletteEntry{});
    s.game.scene = scene_fade_out;
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.master_palette[100].red, 70);
    EXPECT_EQ(s.game.master_palette[100].blue, 170);
    EXPECT_EQ(s.platform.shown_palette[100].red, 50);
    // One step is done, and 12 more of -20 reach -260.
    ASSERT_TRUE(s.run_until(scene_stage_start, 0, 12));
    EXPECT_EQ(s.game.fade_level, -260);
}

TEST(StageStart, PaintsTheFirstFrameWithoutInputAndFadesItIn) {
    SceneGame s;
    s.game.scene = scene_stage_start;
    // Keys held during the stage start must not move the player, who is still at x 100 once the
    // first picture is painted.
    s.hold({keys::right, keys::fire});
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.platform.presents, 0u);
    EXPECT_EQ(s.audio_events("music_start"), 0);
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.audio_events("music_start", 0), 1);
    EXPECT_EQ(s.game.scene_step, 2);
    EXPECT_EQ(s.game.player.x, 100);
    EXPECT_EQ(s.platform.presents, 1u);
    EXPECT_EQ(s.platform.shown_palette[1].red, 0);
    const std::vector<uint8_t> first_frame = s.platform.shown_pixels;
    const uint32_t fade_start = s.platform.tick_count();
    ASSERT_TRUE(s.run_until(scene_play, 0, 13));
    EXPECT_EQ(s.platform.tick_count() - fade_start, 13u * (50 + s.game.frame_delay));
    // The fade changes the palette and leaves the pixels alone.
    EXPECT_EQ(s.platform.shown_pixels, first_frame);
    EXPECT_NE(s.shown(160, 465), 134) << "no status row before play";
}

TEST(StageStart, StageSixGoesToTheBossEntranceRightAfterTheLoad) {
    SceneGame s;
    s.game.stage.number = 6;
    s.game.scene = scene_stage_start;
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_boss_entrance);
    EXPECT_EQ(s.game.scene_step, 0);
    EXPECT_EQ(s.platform.presents, 0u);
}

TEST(StageStart, MissingStageStopsTheGame) {
    SceneGame s;
    std::remove("dat/stg0.std");
    s.game.scene = scene_stage_start;
    EXPECT_FALSE(s.frame());
}

// A stage without a floor: the player falls out of the map at once.
StageLayout bottomless_stage() {
    StageLayout layout;
    // All 300 tiles are 0, which leaves nothing to stand on.
    layout.tiles.assign(20 * 15, 0);
    layout.kills_to_clear = 2;
    return layout;
}

// Number of play frames until the player drops out of the map.
int frames_to_drop_out() {
    // Measures the fall instead of fixing a number, so the tests that use it follow changes in the
    // falling speed. A result of 0 means no drop-out within 100 frames. EXPECT is used because
    // ASSERT needs a function that returns void.
    SceneGame s;
    write_stage(0, bottomless_stage());
    enter_play(s, 0);
    for (int n = 1; n <= 100; ++n) {
        EXPECT_TRUE(s.frame());
        if (s.game.scene == scene_game_over) return n;
    }
    return 0;
}

TEST(Play, AFrameThatSetsGameOverStillRunsToItsEndAndFlips) {
    const int n = frames_to_drop_out();
    ASSERT_GT(n, 0);
    SceneGame s;
    write_stage(0, bottomless_stage());
    enter_play(s, 0);
    for (int i = 1; i < n; ++i) ASSERT_TRUE(s.frame());
    const uint64_t presents = s.platform.presents;
    const uint32_t before = s.platform.tick_count();
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_game_over);
    // play_clock[0] is the lowest decimal digit, so a fall of 12 frames would leave 2 there.
    EXPECT_EQ(s.game.play_clock[0], n % 10) << "the play clock ran in that frame";
    EXPECT_EQ(s.platform.presents, presents + 1);
    EXPECT_GE(s.platform.tick_count() - before, s.game.frame_delay);
}

TEST(Play, AClearInTheFrameOfADropOutIsAClear) {
    const int n = frames_to_drop_out();
    ASSERT_GT(n, 0);
    // The explosion ends at tick 10 and the object starts at 10 - n, which must not be negative.
    // With n = 7 it starts at 3 and ends in frame 7, together with the drop-out.
    ASSERT_LE(n, 10);
    SceneGame s;
    StageLayout layout = bottomless_stage();
    layout.kills_to_clear = 1;
    // A destroyed patroller whose explosion ends in the frame of the drop-out.
    layout.objects = {ObjectRecord{300, 100, 0, 20, 0, int16_t(10 - n)}};
    write_stage(0, layout);
    enter_play(s, 0);
    for (int i = 1; i < n; ++i) {
        ASSERT_TRUE(s.frame());
        // Neither event may come early, or the two would no longer meet in one frame.
        ASSERT_EQ(s.game.scene, scene_play);
    }
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_stage_clear);
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.stage.number, 1);
}
}  // namespace
