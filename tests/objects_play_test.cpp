// A stage played and won through the play scene: a shot destroys the only
// patroller and the end of its explosion clears the stage.
#include <gtest/gtest.h>

#include "support/scene_fixtures.h"

namespace {

TEST(PlayedStage, ShootingTheLastPatrollerClearsTheStage) {
    SceneGame s;
    StageLayout layout;
    layout.kills_to_clear = 1;
    // Shuttling by one pixel in front of the player, at the height of its shots.
    layout.objects = {ObjectRecord{170, 400, 0, 2, 1, 0}};
    write_stage(0, layout);
    s.game.stage.number = 0;
    s.game.scene = scene_stage_start;
    s.game.scene_step = 0;
    ASSERT_TRUE(s.run_until(scene_play, 0, 40));

    // One frame with the button up arms the fire action.
    ASSERT_TRUE(s.frame());
    s.hold({keys::fire});
    int frames = 0;
    while (s.game.stage.objects[0].life != 0 && frames < 20) {
        ASSERT_TRUE(s.frame());
        ++frames;
    }
    ASSERT_EQ(s.game.stage.objects[0].life, 0) << "the shot never met the patroller";
    EXPECT_EQ(s.game.scene, scene_play);
    for (int frame = 1; frame < 9; ++frame) {
        ASSERT_TRUE(s.frame());
        ASSERT_EQ(s.game.scene, scene_play) << frame;
    }
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_stage_clear);
    EXPECT_EQ(s.game.stage.kills_to_clear, 0);
}

}  // namespace
