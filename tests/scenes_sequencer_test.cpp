#include <gtest/gtest.h>

#include <cstdio>

#include "input/input.h"
#include "scenes/scenes.h"
#include "support/scene_fixtures.h"

namespace {

// A started game in play on stage 0, whose one object is a patroller destroyed
// long ago (its explosion over), so nothing in the stage moves.
struct PlayGame : SceneGame {
    PlayGame() {
        StageLayout layout;
        layout.kills_to_clear = 1;
        layout.objects = {ObjectRecord{500, 404, 0, 0, 0, 10}};
        write_stage(0, layout);
        hold({keys::fire});
        if (!run_until(scene_play, 0)) throw std::runtime_error("play never began");
        platform.release_all_keys();
    }
    // Sets the player falling so that this frame's update drops it out of the map.
    void drop_out_this_frame() {
        Player& p = game.player;
        p.posture = posture_falling;
        p.frame = p.facing * 20 + 6;
        p.speed_y = 4;
        p.y = game.stage.height_px - 40;
    }
    // The last needed explosion ends in this frame's status row.
    void last_explosion_ends_this_frame() { game.stage.objects[0].tick = 9; }
};

TEST(Sequencer, PlayFrameThatSetsGameOverStillRunsEveryStep) {
    PlayGame g;
    g.drop_out_this_frame();
    const uint64_t presents = g.platform.presents;
    const uint32_t mark = g.game.frame_mark;

    ASSERT_TRUE(g.frame());
    EXPECT_EQ(g.game.scene, scene_game_over);
    EXPECT_EQ(g.game.play_clock[0], 1);  // the play clock ran after the player
    EXPECT_EQ(g.platform.presents, presents + 1);
    EXPECT_GE(g.game.frame_mark - mark, g.game.frame_delay);
}

TEST(Sequencer, StageClearWrittenLaterInTheFrameWins) {
    PlayGame g;
    g.drop_out_this_frame();
    g.last_explosion_ends_this_frame();

    ASSERT_TRUE(g.frame());
    EXPECT_EQ(g.game.scene, scene_stage_clear);
    EXPECT_EQ(g.game.scene_step, 0);
}

TEST(Sequencer, PlayFramesTakeAtLeastTheFrameDelay) {
    for (uint8_t delay : {uint8_t{0}, uint8_t{10}, uint8_t{255}}) {
        PlayGame g;
        g.game.frame_delay = delay;
        const uint32_t start = g.platform.tick_count();
        const uint64_t presents = g.platform.presents;
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(g.frame());
        const uint32_t took = g.platform.tick_count() - start;
        EXPECT_EQ(g.platform.presents, presents + 5);
        EXPECT_GE(took, 5u * delay) << int{delay};
        EXPECT_LE(took, 5u * (delay + 17u)) << int{delay};  // the flip adds at most one refresh
    }
}

// Escape stops the game in the call that sees it, from any scene, with no
// frame wait and nothing shown.
TEST(Sequencer, EscapeEndsAnySceneWithoutWaiting) {
    SceneGame g;
    for (uint8_t scene = 0; scene < 8; ++scene) {
        g.game.scene = scene;
        g.hold({keys::escape});
        const uint64_t sleeps = g.platform.sleeps;
        const uint64_t presents = g.platform.presents;
        const uint32_t tick = g.platform.tick_count();
        EXPECT_FALSE(g.frame()) << int{scene};
        EXPECT_EQ(g.platform.sleeps, sleeps) << int{scene};
        EXPECT_EQ(g.platform.presents, presents) << int{scene};
        EXPECT_EQ(g.platform.tick_count(), tick) << int{scene};
    }
}

TEST(Sequencer, KeyboardFailureStopsBeforeTheScene) {
    SceneGame g;
    g.platform.keyboard_result = KeyboardRead::failed;
    const uint64_t presents = g.platform.presents;
    EXPECT_FALSE(g.frame());
    EXPECT_EQ(g.platform.presents, presents);
    EXPECT_EQ(g.game.scene_step, 0);  // the opening did not run
}

TEST(Sequencer, MissingStageEndsTheGameWhenItIsLoaded) {
    SceneGame g;
    std::remove("dat/stg0.std");
    g.hold({keys::fire});
    ASSERT_TRUE(g.run_until(scene_stage_start, 0));
    const uint64_t sleeps = g.platform.sleeps;
    EXPECT_FALSE(g.frame());
    EXPECT_EQ(g.platform.sleeps, sleeps);
}

TEST(Sequencer, TheSkipTakesEffectInTheSameCall) {
    PlayGame g;
    g.game.skip_progress = 2;
    const int32_t clock = g.game.play_clock[0];
    g.hold({skip_chord_a[0]});
    ASSERT_TRUE(g.frame());
    // The stage clear ran instead of a play frame: the play clock stood still.
    EXPECT_EQ(g.game.play_clock[0], clock);
    EXPECT_EQ(g.game.scene, scene_stage_clear);
}

}  // namespace
