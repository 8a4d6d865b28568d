/*
 * Drives the opening scene one frame at a time through SceneGame, then checks that Escape ends
 * scenes 0 to 7. Each test builds its own game, sets state or held keys, calls frame() or
 * run_until(), and reads the result from the game, the test platform and the audio log. The path
 * under test runs from step 0, which resets the game and shows the title in black, through a
 * 13-frame fade-in to the title steps, where fire leads to the fade-out.
 */
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "support/scene_fixtures.h"

namespace {
using namespace scene_values;

TEST(Opening, FirstCallShowsTheTitleBlackAndStartsANewGame) {
    SceneGame s;
    // None of these is a new game's value, so the checks after the frame fail if the reset leaves
    // one out.
    s.game.player.energy = 7;
    s.game.stage.number = 4;
    s.game.stage.corner_exit_taken = 1;
    s.game.skip_progress = 2;
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_opening);
    EXPECT_EQ(s.game.scene_step, 1);
    EXPECT_EQ(s.game.fade_level, -260);
    EXPECT_EQ(s.game.player.energy, 100);
    EXPECT_EQ(s.game.stage.number, 0);
    EXPECT_EQ(s.game.stage.corner_exit_taken, 0);
    EXPECT_EQ(s.game.skip_progress, 0u);
    EXPECT_EQ(s.shown(0, 0), title);
    EXPECT_EQ(s.platform.shown_palette[title].red, 0);
    // The title's own palette waits in the master palette for the fade-in.
    EXPECT_EQ(s.game.master_palette[title].red, title);
}

TEST(Opening, FireHeldThroughTheFadeInStartsOnTheFirstTitleFrame) {
    SceneGame s;
    s.hold({keys::fire});
    ASSERT_TRUE(s.frame());
    const uint32_t fade_start = s.platform.tick_count();
    // The fade level climbs from -260 to 0 in 13 steps of 20. Fire is down the whole time and must
    // not cut the fade short; it counts from the frame after it.
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(s.frame());
        EXPECT_EQ(s.game.scene, scene_opening) << "fade frame " << i;
    }
    EXPECT_EQ(s.platform.tick_count() - fade_start, 13u * (50 + s.game.frame_delay));
    EXPECT_EQ(s.platform.shown_palette[title].red, title);
    ASSERT_TRUE(s.frame());
    EXPECT_EQ(s.game.scene, scene_fade_out);
    EXPECT_EQ(s.game.scene_step, 0);
}

TEST(Opening, TheBlockCoversItsRectangleInEveryOtherFrame) {
    SceneGame s;
    ASSERT_TRUE(s.run_until(scene_opening, 2));
    for (int frame = 0; frame < 4; ++frame) {
        // Read before the frame, because the frame moves the step on. Step 3 shows the block,
        // which covers x 125 to 490 and y 353 to 429 inclusive; the other three points lie one
        // pixel outside it.
        const bool with_block = s.game.scene_step == 3;
        ASSERT_TRUE(s.frame());
        const uint8_t inside = with_block ? title_block : title;
        EXPECT_EQ(s.shown(125, 353), inside);
        EXPECT_EQ(s.shown(490, 429), inside);
        EXPECT_EQ(s.shown(124, 353), title);
        EXPECT_EQ(s.shown(491, 429), title);
        EXPECT_EQ(s.shown(125, 430), title);
    }
    EXPECT_EQ(s.game.scene, scene_opening);
}

TEST(Opening, TheStartSoundsOnlyWithSoundOnAndStartsTheSameWithout) {
    const struct { bool available, switched_on; int oks; } cases[] = {
        {true, true, 1}, {true, false, 0}, {false, true, 0},
    };
    for (const auto& c : cases) {
        SceneGame s;
        s.game.sound.available = c.available;
        s.game.sound_switch = c.switched_on;
        ASSERT_TRUE(s.run_until(scene_opening, 2));
        s.hold({keys::fire});
        ASSERT_TRUE(s.frame());
        EXPECT_EQ(s.game.scene, scene_fade_out);
        EXPECT_EQ(s.audio_events("effect", effect_ok), c.oks) << c.available << c.switched_on;
    }
}

TEST(Opening, MissingTitlePictureStopsTheGameWithOneLine) {
    SceneGame s;
    std::remove("gxp/opn.gxp");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.frame());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "wendrix2: cannot load gxp/opn.gxp: missing\n");
}

TEST(Sequencer, EscapeEndsTheGameInEverySceneWithoutTheFrameWait) {
    for (uint8_t scene = 0; scene <= 7; ++scene) {
        SceneGame s;
        // Nothing else is prepared for the scene, since Escape has to end the call before a wait
        // or a present.
        s.game.scene = scene;
        s.hold({keys::escape});
        const uint32_t before = s.platform.tick_count();
        EXPECT_FALSE(s.frame()) << "scene " << int{scene};
        EXPECT_EQ(s.platform.tick_count(), before) << "scene " << int{scene};
        EXPECT_EQ(s.platform.presents, 0u) << "scene " << int{scene};
    }
}
}  // namespace
