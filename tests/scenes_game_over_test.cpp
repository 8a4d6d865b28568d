/*
 * Drives the game-over scene from its first fade to the continue choice at step 5 and along both
 * ways out: continuing leads back to play, or to the boss entrance in stage 6, and giving up leads
 * to the opening. Most tests get to the choice through reach_choice and then hold keys. Several
 * release them after the confirming frame so that later steps run without input.
 */
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "support/scene_fixtures.h"
#include "world/stage_loader.h"

namespace {
using namespace scene_values;

// Game over of stage `number`, run up to the continue choice.
void reach_choice(SceneGame& s, int16_t number) {
    s.game.stage.number = number;
    ASSERT_TRUE(load_stage(s.game));
    s.game.scene = scene_game_over;
    ASSERT_TRUE(s.run_until(scene_game_over, 5, 40));
}

TEST(GameOver, FadesOutAndShowsTheContinuePictureWithContinueMarked) {
    SceneGame s;
    // A nonzero value, so that the check for 0 after the first frame proves the scene cleared it.
    s.game.skip_progress = 2;
    s.game.stage.number = 1;
    ASSERT_TRUE(load_stage(s.game));
    s.game.scene = scene_game_over;
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene_step, 2);
    EXPECT_EQ(s.game.fade_level, -20);
    EXPECT_EQ(s.game.skip_progress, 0u);
    // 13 fade steps out, the set-up with the first fade step in, 11 more.
    ASSERT_TRUE(s.run_until(scene_game_over, 3, 12));
    ASSERT_TRUE(s.frame());
    // The fade in climbs by 20 a frame: -220 here, and 11 more frames bring it to 0, just as step
    // 5 is reached.
    EXPECT_EQ(s.game.fade_level, -220);
    ASSERT_TRUE(s.run_until(scene_game_over, 5, 11));
    EXPECT_EQ(s.shown(100, 300), continue_screen);
    EXPECT_EQ(s.platform.shown_palette[continue_screen].red, continue_screen);
    const uint64_t presents = s.platform.presents;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.platform.presents, presents) << "no choice, no redraw";
    EXPECT_EQ(s.game.scene_step, 5) << "the choice has no time limit";
}

// Each held direction key costs one present even when the choice stays put, but the sound plays
// only on a real change. With both keys held from choice 1, left moves to 0 and right moves back
// to 1: two presents, two sounds, same choice.
TEST(GameOver, LeftAndRightMoveTheChoice) {
    const struct {
        int32_t before;
        std::initializer_list<int> held;
        int32_t after;
        uint64_t flips;
        int sels;
    } cases[] = {
        {0, {keys::left}, 0, 1, 0},
        {0, {keys::right}, 1, 1, 1},
        {1, {keys::left}, 0, 1, 1},
        {1, {keys::right}, 1, 1, 0},
        {0, {keys::left, keys::right}, 1, 2, 1},  // left first, then right
        {1, {keys::left, keys::right}, 1, 2, 2},
    };
    for (const auto& c : cases) {
        SceneGame s;
        reach_choice(s, 0);
        SCOPED_TRACE(testing::Message() << "choice " << c.before << ", " << c.held.size() << " keys held");
        s.game.continue_choice = c.before;
        s.hold(c.held);
        const uint64_t presents = s.platform.presents;
        ASSERT_TRUE(s.frame());
        EXPECT_EQ(s.game.continue_choice, c.after);
        EXPECT_EQ(s.platform.presents, presents + c.flips);
        EXPECT_EQ(s.audio_events("effect", effect_sel), c.sels);
        const uint8_t marked = c.after == 1 ? give_up_block : continue_screen;
        // The marked block covers columns 81 to 552 and rows 290 to 409, both ends included, so
        // column 553 keeps the picture's own pixel whichever choice is marked.
        EXPECT_EQ(s.shown(81, 290), marked);
        EXPECT_EQ(s.shown(552, 409), marked);
        EXPECT_EQ(s.shown(553, 409), continue_screen);
    }
}

// Fire is held from before the fade, so the choice needs no fresh press. The level is still 0
// because the confirming frame does not begin the fade out.
TEST(GameOver, FireStillHeldConfirmsInTheFirstChoiceFrame) {
    SceneGame s;
    s.game.stage.number = 0;
    ASSERT_TRUE(load_stage(s.game));
    s.game.scene = scene_game_over;
    s.hold({keys::fire});
    ASSERT_TRUE(s.run_until(scene_game_over, 5, 40));
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene_step, 6);
    EXPECT_EQ(s.game.fade_level, 0);
}

TEST(GameOver, ContinueRestartsTheSameStageWithFullEnergy) {
    for (int round = 0; round < 2; ++round) {  // continues are unlimited
        SceneGame s;
        reach_choice(s, 2);
        // These values are spoilt after reach_choice, since the stage load inside it comes first.
        // Energy, clock and position must be reset by the continue, while the stage number and the
        // corner exit must survive it.
        s.game.stage.corner_exit_taken = 1;
        s.game.player.energy = 0;
        s.game.play_clock[2] = 7;
        s.game.player.x = 500;
        s.hold({keys::fire});
        ASSERT_TRUE(s.frame());
        s.platform.release_all_keys();
        ASSERT_TRUE(s.run_until(scene_game_over, 8, 14));
        EXPECT_EQ(s.game.player.energy, 100);
        EXPECT_EQ(s.game.stage.number, 2);
        EXPECT_EQ(s.game.stage.corner_exit_taken, 1);
        EXPECT_EQ(s.game.play_clock[2], 0);
        EXPECT_EQ(s.game.player.x, 100);
        // The stage is ready but still black at step 8; the fade in follows before play begins.
        EXPECT_EQ(s.platform.shown_palette[1].red, 0);
        ASSERT_TRUE(s.run_until(scene_play, 0, 13));
    }
}

// The entrance is joined at step 1 instead of 0, and no music start is recorded on the way to
// play, so the music already playing is neither restarted nor stopped.
TEST(GameOver, ContinueInStageSixGoesOnWithTheBossEntranceAtStepOne) {
    SceneGame s;
    reach_choice(s, 6);
    s.hold({keys::fire});
    ASSERT_TRUE(s.frame());
    s.platform.release_all_keys();
    ASSERT_TRUE(s.run_until(scene_game_over, 7, 13));
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_boss_entrance);
    EXPECT_EQ(s.game.scene_step, 1);
    ASSERT_TRUE(s.run_until(scene_play, 0, 70));
    EXPECT_EQ(s.audio_events("music_start"), 0) << "the stage music plays on";
    EXPECT_EQ(s.audio_events("music_stop"), 0);
}

TEST(GameOver, GivingUpShowsTheGameOverPictureAndReturnsToTheTitle) {
    SceneGame s;
    reach_choice(s, 3);
    // Both keys act in the same frame: right moves the choice to giving up before fire confirms
    // it.
    s.hold({keys::right, keys::fire});
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.audio_events("effect", effect_ok), 1);
    s.platform.release_all_keys();
    ASSERT_TRUE(s.run_until(scene_game_over, 10, 13));
    EXPECT_EQ(s.audio_events("music_stop"), 0);
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.audio_events("music_stop"), 1);
    // The fade in starts from -240 here, so it takes 12 steps of 20 to reach full brightness at
    // step 12.
    EXPECT_EQ(s.game.fade_level, -240);
    EXPECT_EQ(s.shown(0, 0), game_over);
    ASSERT_TRUE(s.run_until(scene_game_over, 12, 12));
    const uint32_t hold_start = s.platform.tick_count();
    ASSERT_TRUE(s.frame());
    // The picture is held for 1000 ms within a single frame, on top of the usual frame delay.
    EXPECT_EQ(s.platform.tick_count() - hold_start, 1000u + s.game.frame_delay);
    ASSERT_TRUE(s.run_until(scene_opening, 0, 13));
    // The stage number is still 3 from reach_choice until the opening runs its first frame.
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.stage.number, 0);
}

TEST(GameOver, MissingPicturesStopTheGame) {
    for (const char* picture : {"gxp/cnt.gxp", "gxp/gov.gxp"}) {
        SceneGame s;
        // gov.gxp is needed only after giving up, so that case goes through the choice first.
        // cnt.gxp is needed to reach the choice at all, so its case must start at the beginning of
        // the scene.
        const bool give_up = std::string(picture) == "gxp/gov.gxp";
        if (give_up) {
            reach_choice(s, 0);
            s.hold({keys::right, keys::fire});
        } else {
            ASSERT_TRUE(load_stage(s.game));
            s.game.scene = scene_game_over;
        }
        std::remove(picture);
        testing::internal::CaptureStderr();
        bool running = true;
        // The cap ends the loop if the game keeps running, and the check on running then fails.
        for (int i = 0; i < 40 && running; ++i) running = s.frame();
        EXPECT_FALSE(running) << picture;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "wendrix2: cannot load " + std::string(picture) + ": missing\n");
    }
}
}  // namespace
