/*
 * Plays the boss entrance and the ending frame by frame, checking game state, shown pixels and
 * palette, audio events and elapsed ticks. enter_boss_stage loads stage 6 and leaves the scene at
 * step 0 of the entrance; the ending tests then overwrite the scene, and some rely on that step
 * still being 0. From there s.frame() advances the game, while run_until carries it to a given
 * scene and step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/scene_fixtures.h"
#include "world/stage_loader.h"

namespace {
using namespace scene_values;

// The boss stage loaded, its entrance about to begin.
void enter_boss_stage(SceneGame& s) {
    // The number is set first because load_stage is handed nothing but the game. A failed ASSERT
    // here returns from this helper alone, so the calling test runs on.
    s.game.stage.number = 6;
    ASSERT_TRUE(load_stage(s.game));
    s.game.scene = scene_boss_entrance;
    s.game.scene_step = 0;
}

bool is_boss_pixel(uint8_t value) { return value >= 148 && value < 196; }

// Step 3 of the entrance lasts 50 frames, so the loop stops after 49 to look at the last frame but
// one.
TEST(BossEntrance, TheBossGrowsToItsFinalRectangle) {
    const struct { uint8_t corner_exit; int left; } cases[] = {{0, 490}, {1, 505}};
    for (const auto& c : cases) {
        SceneGame s;
        s.game.stage.corner_exit_taken = c.corner_exit;
        enter_boss_stage(s);
        ASSERT_TRUE(s.run_until(scene_boss_entrance, 3, 20));
        for (int t = 1; t < 50; ++t) ASSERT_TRUE(s.frame());
        // One frame before the end it still reaches 7 rows further down.
        EXPECT_TRUE(is_boss_pixel(s.shown(c.left + 50, 136)));
        EXPECT_EQ(s.game.scene, scene_boss_entrance);
        ASSERT_TRUE(s.frame());
        EXPECT_EQ(s.game.scene, scene_play);
        EXPECT_EQ(s.game.scene_counter, 0);
        // The final rectangle is 100 by 130: with left 490 it spans columns 490 to 589 and rows 0
        // to 129. Row 136 was still boss one frame earlier, so the check at row 130 also shows
        // that the overhang was erased.
        EXPECT_TRUE(is_boss_pixel(s.shown(c.left, 0))) << c.left;
        EXPECT_TRUE(is_boss_pixel(s.shown(c.left + 99, 129))) << c.left;
        EXPECT_FALSE(is_boss_pixel(s.shown(c.left - 1, 0))) << c.left;
        EXPECT_FALSE(is_boss_pixel(s.shown(c.left + 100, 0))) << c.left;
        EXPECT_FALSE(is_boss_pixel(s.shown(c.left + 50, 130))) << c.left;
    }
}

TEST(BossEntrance, ThePlayerWalksButCannotShoot) {
    SceneGame s;
    enter_boss_stage(s);
    ASSERT_TRUE(s.run_until(scene_boss_entrance, 3, 20));
    EXPECT_EQ(s.audio_events("music_start", 6), 1);
    EXPECT_EQ(s.game.player.x, 100);
    // The keys go down after step 3 is reached, so x starts from 100 and the movement falls within
    // the growth.
    s.hold({keys::right, keys::fire});
    for (int t = 0; t < 50; ++t) ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_play);
    EXPECT_GT(s.game.player.x, 100);
    for (const Shot& shot : s.game.shots) EXPECT_EQ(shot.direction, 0);
    EXPECT_EQ(s.game.play_clock[0], 0);
    EXPECT_EQ(s.game.stage.objects[0].param, 0) << "the boss does not act";
}

TEST(BossEntrance, DroppingOutDuringTheGrowthIsAGameOverFromItsStart) {
    SceneGame s;
    StageLayout layout = boss_stage_layout();
    // With all 300 tiles 0 the player has nothing to stand on. The layout is written before
    // enter_boss_stage because the stage is loaded there.
    layout.tiles.assign(20 * 15, 0);
    write_stage(6, layout);
    enter_boss_stage(s);
    ASSERT_TRUE(s.run_until(scene_boss_entrance, 3, 20));
    // The fall must end the entrance within its 50 frames; a player who stayed up would reach
    // scene_play and fail the next assertion.
    for (int t = 0; t < 50 && s.game.scene == scene_boss_entrance; ++t) ASSERT_TRUE(s.frame());
    ASSERT_EQ(s.game.scene, scene_game_over);
    EXPECT_EQ(s.game.scene_step, 0);
    EXPECT_EQ(s.game.scene_counter, 0);
    // After a continue the boss grows again from nothing.
    write_stage(6, boss_stage_layout());
    ASSERT_TRUE(s.run_until(scene_game_over, 5, 40));
    s.hold({keys::fire});
    ASSERT_TRUE(s.run_until(scene_boss_entrance, 3, 40));
    s.platform.release_all_keys();
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene_counter, 1);
}

// Every frame of the ending, from its first to the opening.
void run_ending(SceneGame& s) {
    s.game.scene = scene_ending;
    s.game.scene_step = 0;
    // The cap turns an ending that never finishes into a failed assertion instead of a hang.
    for (int i = 0; i < 1000 && s.game.scene == scene_ending; ++i) ASSERT_TRUE(s.frame());
    ASSERT_EQ(s.game.scene, scene_opening);
}

// For a delay of 20 the sum is 260 * 70 + 4000 + 3 * 3400 = 32400 ms, for 40 it is 42400. The
// comparison is exact, so one extra frame or wait fails it.
TEST(Ending, LastsAsLongAsItsStepsAddUpTo) {
    for (uint8_t d : {20, 40}) {
        SceneGame s;
        s.game.frame_delay = d;
        enter_boss_stage(s);
        const uint32_t start = s.platform.tick_count();
        run_ending(s);
        // 260 fade steps; four holds of 1000 ms; for each picture 80 slide
        // frames, 8 pauses of 100 ms and a hold of 1000 ms.
        const uint32_t expected = 260 * (50 + d) + 4 * 1000 + 3 * (80 * d + 800 + 1000);
        EXPECT_EQ(s.platform.tick_count() - start, expected) << int{d};
        EXPECT_EQ(s.game.scene_step, 0);
    }
}

TEST(Ending, ShowsTheLinesThePicturesAndTheLastPicture) {
    SceneGame s;
    enter_boss_stage(s);
    s.game.scene = scene_ending;
    ASSERT_TRUE(s.run_until(scene_ending, 1, 60));
    EXPECT_EQ(s.shown(0, 210), text_line);
    EXPECT_EQ(s.shown(639, 269), text_line);
    EXPECT_EQ(s.shown(0, 209), 254);
    EXPECT_EQ(s.shown(0, 270), 254);
    // Red equals the index at full brightness and is 0 when black, so it tells whether a fade has
    // finished.
    EXPECT_EQ(s.platform.shown_palette[text_line].red, text_line);
    ASSERT_TRUE(s.run_until(scene_ending, 2, 30));
    EXPECT_EQ(s.shown(0, 210), text_line + 1);
    EXPECT_EQ(s.audio_events("music_start"), 0);
    ASSERT_TRUE(s.run_until(scene_ending, 3, 30));
    EXPECT_EQ(s.shown(0, 210), text_line + 2);
    EXPECT_EQ(s.audio_events("music_start", -1), 1) << "the ending music, with the third line";
    EXPECT_EQ(s.shown(0, 0), 0);

    ASSERT_TRUE(s.run_until(scene_ending, 4, 30));
    // The left half takes 16 frames. The right half then comes in as 8 strips of 60 rows, 8 frames
    // each, which makes the 80 slide frames of a picture. After 7 frames a strip has reached
    // column 639 but not yet 320; the eighth completes it and raises the counter.
    for (int f = 0; f < 16; ++f) ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene_counter, 1);
    EXPECT_EQ(s.shown(0, 0), slide_left + 1);
    EXPECT_EQ(s.shown(319, 479), slide_left + 1);
    EXPECT_EQ(s.shown(320, 0), 0);
    for (int f = 0; f < 7; ++f) ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.shown(639, 0), slide_right + 1) << "the strip comes in from the right";
    EXPECT_EQ(s.shown(320, 0), 0);
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene_counter, 2);
    EXPECT_EQ(s.shown(320, 59), slide_right + 1);
    EXPECT_EQ(s.shown(320, 60), 0);

    ASSERT_TRUE(s.run_until(scene_ending, 7, 400));
    EXPECT_EQ(s.shown(0, 0), last_picture);
    EXPECT_EQ(s.platform.shown_palette[last_picture].red, 0) << "still black";
    ASSERT_TRUE(s.run_until(scene_ending, 8, 30));
    EXPECT_EQ(s.platform.shown_palette[last_picture].red, last_picture);
    EXPECT_EQ(s.audio_events("music_stop"), 0);
    ASSERT_TRUE(s.run_until(scene_opening, 0, 30));
    EXPECT_EQ(s.audio_events("music_stop"), 1);
}

// Round 0 is silent and round 1 has sound, so the index doubles as the expected number of music
// starts.
TEST(Ending, RunsTheSameWithoutSound) {
    uint32_t duration[2] = {};
    for (int sound = 0; sound < 2; ++sound) {
        SceneGame s;
        if (sound == 0) s.game.sound.available = false;
        enter_boss_stage(s);
        const uint32_t start = s.platform.tick_count();
        run_ending(s);
        duration[sound] = s.platform.tick_count() - start;
        EXPECT_EQ(s.audio_events("music_start"), sound);
    }
    EXPECT_EQ(duration[0], duration[1]);
}

TEST(Ending, AMissingPictureStopsTheGameAtTheStepThatLoadsIt) {
    SceneGame s;
    enter_boss_stage(s);
    // Removed after the stage is loaded, so the failure can come only from the ending, which runs
    // normally until step 5 needs the file.
    std::remove("gxp/end2.gxp");
    s.game.scene = scene_ending;
    testing::internal::CaptureStderr();
    bool running = true;
    for (int i = 0; i < 1000 && running; ++i) running = s.frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "wendrix2: cannot load gxp/end2.gxp: missing\n");
    EXPECT_FALSE(running);
    EXPECT_EQ(s.game.scene_step, 5);
}
}  // namespace

// This test stands outside the unnamed namespace but still sees the helpers and scene_values,
// since names there stay visible in the rest of the file.
TEST(Ending, AfterEachSlideFadesOutTheScreenShowsThePlainFill) {
    SceneGame s;
    enter_boss_stage(s);
    s.game.scene = scene_ending;
    s.game.scene_step = 0;
    int cleared = 0;
    for (int i = 0; i < 1000 && s.game.scene == scene_ending; ++i) {
        const int32_t step = s.game.scene_step;
        ASSERT_TRUE(s.frame());
        // Looks only at the frames that move from step 4 to 5 and from 5 to 6. The step is read
        // before the frame runs, as the frame itself changes it.
        if (step < 4 || step > 5 || s.game.scene_step != step + 1) continue;
        // The front surface was filled and the next picture's colours set: no old picture shows in them.
        const std::vector<uint8_t>& shown = s.platform.shown_pixels;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), shown[0]), static_cast<long>(shown.size()))
            << "slide step " << step;
        ++cleared;
    }
    // Without this count the test would pass even if neither change of step was ever seen.
    EXPECT_EQ(cleared, 2);
}
