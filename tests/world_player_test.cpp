/*
 * Steps a player through update_player on small text maps and checks the position, speed, posture,
 * frame code and camera it leaves. The tests share one path: set_up_world builds the game from map
 * rows, an inertia flag and a start point, hold writes the keys into action_state, and
 * update_player advances one frame. Player state carries over from frame to frame, so a release
 * counts once an update has run between two calls of hold. A '#' is a solid 32-pixel tile, and y
 * grows downward, so a rise lowers y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound.h"
#include "input/input.h"
#include "support/fixtures.h"
#include "support/world_fixtures.h"
#include "world/player.h"

namespace {

// Rows of a map `width` x `height` tiles, empty but for a solid bottom row.
std::vector<std::string> floor_map(int width, int height) {
    std::vector<std::string> rows(height, std::string(width, '.'));
    // Needs a height of at least 1, because back() on an empty vector is undefined.
    rows.back() = std::string(width, '#');
    return rows;
}

// Works out as 401: the row's top is at 14 * 32 = 448 and a standing player's y lies 47 above it.
constexpr int32_t floor_y = standing_y(14);  // on the bottom row of a 15-row map

// Overwrites all three keys on each call, so leaving out the last argument releases jump. Nothing
// moves until the next update_player reads the array.
void hold(Game& game, bool left, bool right, bool jump = false) {
    game.action_state[action_left] = left ? 0x80 : 0;
    game.action_state[action_right] = right ? 0x80 : 0;
    game.action_state[action_jump] = jump ? 0x80 : 0;
}

// A start speed and a set of keys held throughout; the length of speed_and_move decides how many
// frames run.
struct SpeedCase {
    const char* name;
    bool inertia;
    int16_t start_speed;
    bool left;
    bool right;
    // Each pair is speed_x and the change in x. The two match under the normal rules; under
    // inertia the move is speed / 4 without its fraction, so a speed of 15 moves 3 pixels.
    std::vector<std::pair<int, int>> speed_and_move;  // after each frame
};

class SpeedSequence : public testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedSequence, FollowsTheRuleSet) {
    const SpeedCase& c = GetParam();
    TestGame t;
    Game& g = *t;
    // x 900 on a map 1920 pixels wide leaves room on both sides, so no map edge cuts a move short.
    set_up_world(g, floor_map(60, 15), c.inertia, 900, floor_y);
    g.player.speed_x = c.start_speed;
    hold(g, c.left, c.right);
    for (size_t i = 0; i < c.speed_and_move.size(); ++i) {
        const int32_t x_before = g.player.x;
        update_player(g);
        EXPECT_EQ(g.player.speed_x, c.speed_and_move[i].first) << "frame " << i;
        EXPECT_EQ(g.player.x - x_before, c.speed_and_move[i].second) << "frame " << i;
    }
}

// Normal rules change the speed by 2 a frame up to 6. Inertial rules add 3 while the speed is
// below 24: from 0 it settles at 24, but from -1 it passes 23 and settles at 26. Letting go takes
// off 1 a frame. The division drops the fraction toward zero, so -7 moves -1 and -10 moves -2,
// where rounding down would give -2 and -3.
INSTANTIATE_TEST_SUITE_P(
    Player, SpeedSequence,
    testing::Values(
        SpeedCase{"normal_right", false, 0, false, true, {{2, 2}, {4, 4}, {6, 6}, {6, 6}}},
        SpeedCase{"normal_left", false, 0, true, false, {{-2, -2}, {-4, -4}, {-6, -6}, {-6, -6}}},
        SpeedCase{"normal_release", false, 6, false, false, {{4, 4}, {2, 2}, {0, 0}, {0, 0}}},
        SpeedCase{"inertial_right",
                  true,
                  0,
                  false,
                  true,
                  {{3, 0}, {6, 1}, {9, 2}, {12, 3}, {15, 3}, {18, 4}, {21, 5}, {24, 6}, {24, 6}}},
        SpeedCase{"inertial_right_from_minus_one",
                  true,
                  -1,
                  false,
                  true,
                  {{2, 0}, {5, 1}, {8, 2}, {11, 2}, {14, 3}, {17, 4}, {20, 5}, {23, 5}, {26, 6}, {26, 6}}},
        SpeedCase{"inertial_left_truncates_toward_zero", true, -4, true, false, {{-7, -1}, {-10, -2}}},
        SpeedCase{"inertial_release", true, 26, false, false, {{25, 6}, {24, 6}, {23, 5}}},
        SpeedCase{"both_held_normal", false, 0, true, true, {{0, 0}, {0, 0}}},
        SpeedCase{"both_held_inertial", true, 0, true, true, {{0, 0}, {0, 0}}}),
    [](const testing::TestParamInfo<SpeedCase>& param_info) { return std::string(param_info.param.name); });

// Facing 1 is left and 0 is right. Right wins when both keys are down, and held_direction ends as
// right's code, which is 2 under the normal rules and 0 under inertia.
TEST(Player, LeftAndRightTogetherEndFacingRight) {
    for (bool inertia : {false, true}) {
        TestGame t;
        Game& g = *t;
        set_up_world(g, floor_map(20, 15), inertia, 300, floor_y);
        g.player.facing = 1;
        // The value a release leaves. It differs from both of right's codes, so the update sees a
        // new direction and starts the walk at frame 1.
        g.player.held_direction = -1;
        hold(g, true, true);
        update_player(g);
        EXPECT_EQ(g.player.facing, 0) << inertia;
        EXPECT_EQ(g.player.frame, 1) << inertia;
        EXPECT_EQ(g.player.held_direction, inertia ? 0 : 2) << inertia;
    }
}

TEST(Player, WalkFramesShowFourFramesEachInOrder) {
    TestGame t;
    Game& g = *t;
    set_up_world(g, floor_map(60, 15), false, 100, floor_y);
    hold(g, false, true);
    // Sixteen updates: frame 1 shows for three of them as the walk begins, frames 2, 3 and 4 for
    // four each, and the last update wraps round to 1.
    const std::vector<int> expected = {1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 1};
    std::vector<int> frames;
    for (size_t i = 0; i < expected.size(); ++i) {
        update_player(g);
        frames.push_back(g.player.frame);
    }
    EXPECT_EQ(frames, expected);
    hold(g, false, false);
    update_player(g);
    EXPECT_EQ(g.player.frame, 0);
    EXPECT_EQ(g.player.held_direction, -1);
}

// After a load the inertial right code equals the reset held_direction (0):
// holding right slides the player while it keeps the standing frame.
TEST(Player, InertialStageSlidesWhileStandingUntilRightIsReleased) {
    TestGame t;
    Game& g = *t;
    set_up_world(g, floor_map(60, 15), true, 100, floor_y);
    hold(g, false, true);
    for (int i = 0; i < 5; ++i) {
        update_player(g);
        EXPECT_EQ(g.player.frame, 0) << i;
    }
    EXPECT_EQ(g.player.speed_x, 15);
    // Speeds 3, 6, 9, 12 and 15, each divided by 4 without the fraction, add up to 9 pixels.
    EXPECT_EQ(g.player.x, 100 + 0 + 1 + 2 + 3 + 3);
    // The update with nothing held is what ends the match: held_direction leaves 0, so the second
    // press counts as a change and the walk starts.
    hold(g, false, false);
    update_player(g);
    hold(g, false, true);
    update_player(g);
    EXPECT_EQ(g.player.frame, 1);

    // Right is still held from above. Its normal code is 2, which differs from the reset 0, so no
    // release is needed first.
    set_up_world(g, floor_map(60, 15), false, 100, floor_y);
    update_player(g);
    EXPECT_EQ(g.player.frame, 1) << "normal rules walk at once";
}

TEST(Player, HeldJumpRises110PixelsAndOneJumpPerPress) {
    TestGame t;
    Game& g = *t;
    set_up_world(g, floor_map(20, 15), false, 100, floor_y);
    g.sound.available = true;
    hold(g, false, false, true);
    // The update that sees the press changes posture and frame and plays the sound, but leaves y
    // alone; the rise begins with the next one.
    update_player(g);
    EXPECT_EQ(g.player.posture, posture_jumping);
    EXPECT_EQ(g.player.frame, 5);
    EXPECT_EQ(g.player.y, floor_y);
    const auto& events = t.platform.headless_audio().events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].which, effect_jump);

    // The smallest y is the top of the jump. Ten updates fit a first step of 20 that shrinks by 2
    // each time: 20 + 18 + ... + 2 = 110.
    int32_t highest = g.player.y;
    for (int i = 0; i < 10; ++i) {
        update_player(g);
        highest = std::min(highest, g.player.y);
    }
    EXPECT_EQ(highest, floor_y - 110);
    EXPECT_EQ(g.player.posture, posture_falling);

    for (int i = 0; i < 60; ++i) update_player(g);
    EXPECT_EQ(g.player.posture, posture_upright) << "still held: no second jump";
    EXPECT_EQ(g.player.y, floor_y);
    // One update has to see the key up before a new press counts. Without it the second hold would
    // look like the first press going on.
    hold(g, false, false);
    update_player(g);
    hold(g, false, false, true);
    update_player(g);
    EXPECT_EQ(g.player.posture, posture_jumping);
}

// The second update still rises by the full first step of 20 although the key is already up, and
// turns to falling in the same call, with the fall's starting speed of 2.
TEST(Player, ReleasedJumpRises20Pixels) {
    TestGame t;
    Game& g = *t;
    set_up_world(g, floor_map(20, 15), false, 100, floor_y);
    hold(g, false, false, true);
    update_player(g);
    hold(g, false, false);
    update_player(g);
    EXPECT_EQ(g.player.y, floor_y - 20);
    EXPECT_EQ(g.player.posture, posture_falling);
    EXPECT_EQ(g.player.speed_y, 2);
}

// Column 3 covers x 96 to 127, above a player who covers 100 to 116. The first step of 20 would
// end 3 pixels inside the tile, so y is set to its bottom edge, a rise of 17, and the jump ends
// there although the key is still held.
TEST(Player, JumpIntoACeilingPutsTheHeadBelowIt) {
    std::vector<std::string> rows = floor_map(20, 15);
    rows[11][3] = '#';  // tile bottom at y = 384
    TestGame t;
    Game& g = *t;
    set_up_world(g, rows, false, 100, floor_y);
    hold(g, false, false, true);
    update_player(g);
    update_player(g);  // y 381: inside the ceiling tile
    EXPECT_EQ(g.player.y, 384);
    EXPECT_EQ(g.player.posture, posture_falling);
}

// The start heights bring the player to the ground at different points of a step, and y has to
// come out the same each time. standing_y(9) is 9 * 32 - 47 = 241, so the case from 197 falls just
// 44 pixels.
TEST(Player, LandingLeavesTheFeetFourPixelsAboveTheGround) {
    struct Case {
        int32_t start_y;
        int ledge_row;  // a ledge under x = 96..127, or -1
        int32_t landed_y;
    };
    for (const Case& c : {Case{0, -1, floor_y}, Case{13, -1, floor_y}, Case{290, -1, floor_y},
                          Case{-100, -1, floor_y}, Case{0, 9, standing_y(9)}, Case{197, 9, standing_y(9)}}) {
        std::vector<std::string> rows = floor_map(20, 15);
        if (c.ledge_row >= 0) rows[c.ledge_row][3] = '#';
        TestGame t;
        Game& g = *t;
        set_up_world(g, rows, false, 100, c.start_y);
        g.player.posture = posture_falling;
        g.player.speed_y = 2;
        // The bound ends the loop if the player never lands; the posture check then reports it.
        for (int i = 0; i < 100 && g.player.posture != posture_upright; ++i) update_player(g);
        EXPECT_EQ(g.player.posture, posture_upright) << c.start_y;
        EXPECT_EQ(g.player.y, c.landed_y) << c.start_y;
        // Ties y to the tile grid without standing_y: 401 + 47 = 14 * 32 and 241 + 47 = 9 * 32.
        EXPECT_EQ((g.player.y + 47) % 32, 0) << c.start_y;
    }
}

// The body is 17 pixels wide. At x 303 it covers 303 to 319, all above ground; at 319 its first
// column alone is above the last ground pixel, which still holds it; at 320 nothing is below. No
// key is held, so one update decides.
TEST(Player, FallsOffALedgeOnlyWhenBothProbeColumnsAreEmpty) {
    std::vector<std::string> rows = floor_map(20, 15);
    for (int c = 10; c < 20; ++c) rows[14][c] = '.';  // ground ends at x = 320
    for (auto [x, falls] : {std::pair{303, false}, {319, false}, {320, true}}) {
        TestGame t;
        Game& g = *t;
        set_up_world(g, rows, false, x, floor_y);
        update_player(g);
        EXPECT_EQ(g.player.posture, falls ? posture_falling : posture_upright) << x;
        if (falls) {
            EXPECT_EQ(g.player.frame, 6);
        }
    }
}

// The left wall ends at 192, so the player stops at 196; on the right x 367 puts x + 17 at the
// wall's 384. Under the normal rules steps of 2, 4 and sixteen times 6 lead from 300 to 198, and
// one more full step would reach 192, so the last one has to be cut.
TEST(Player, StopsFourPixelsFromALeftWallAndTouchingARightWall) {
    std::vector<std::string> rows = floor_map(20, 15);
    for (int r = 0; r < 14; ++r) rows[r][5] = rows[r][12] = '#';  // x 160..191 and 384..415
    for (bool inertia : {false, true}) {
        TestGame t;
        Game& g = *t;
        set_up_world(g, rows, inertia, 300, floor_y);
        hold(g, true, false);
        for (int i = 0; i < 80; ++i) {
            update_player(g);
            // Checked after each update, so a step into the wall that a later update corrects
            // still fails.
            ASSERT_GE(g.player.x, 196) << i;
        }
        EXPECT_EQ(g.player.x, 196);
        hold(g, false, true);
        for (int i = 0; i < 80; ++i) {
            update_player(g);
            ASSERT_LE(g.player.x + 17, 384) << i;
        }
        EXPECT_EQ(g.player.x + 17, 384);
    }
}

// Steps of 2 and 4 lead from 10 to 4, and the next step of 6 would pass the edge, so x is held at
// 0. On the right the limit is the map's width less the body's 17 pixels, 623.
TEST(Player, StaysInsideTheMapSideways) {
    TestGame t;
    Game& g = *t;
    set_up_world(g, floor_map(20, 15), false, 10, floor_y);
    hold(g, true, false);
    for (int i = 0; i < 10; ++i) update_player(g);
    EXPECT_EQ(g.player.x, 0);
    hold(g, false, true);
    for (int i = 0; i < 200; ++i) update_player(g);
    EXPECT_EQ(g.player.x, 640 - 17);
}

// With no tile in the map nothing stops the fall. The final y depends on the posture: 446 for a
// plain fall, 455 for a player thrown down. The loop stops with the update that ends play, so the
// y checked is the one that update left.
TEST(Player, DroppingOutOfTheMapEndsPlay) {
    struct Case {
        int32_t frame;
        int16_t posture;
        int32_t final_y;
    };
    for (const Case& c : {Case{6, posture_falling, 480 - 34}, Case{-2, posture_down, 480 - 25}}) {
        TestGame t;
        Game& g = *t;
        set_up_world(g, std::vector<std::string>(15, std::string(20, '.')), false, 100, 300);
        g.player.frame = c.frame;
        g.player.posture = c.posture;
        g.player.speed_y = 2;
        for (int i = 0; i < 60 && g.scene != scene_game_over; ++i) update_player(g);
        EXPECT_EQ(g.scene, scene_game_over) << c.frame;
        EXPECT_EQ(g.player.y, c.final_y) << c.frame;
    }
}

// The throw that the object update starts: 20 pixels up in 4 frames, a fall,
// 8 frames lying, then the get-up code; input does nothing meanwhile.
TEST(Player, KnockDownRunsItsCodesWithoutInput) {
    for (int16_t energy : {int16_t{50}, int16_t{0}}) {
        TestGame t;
        Game& g = *t;
        const int32_t lying_y = 14 * 32 - 22;
        set_up_world(g, floor_map(20, 15), false, 300, lying_y);
        g.player.energy = energy;
        g.player.frame = -1;
        g.player.posture = posture_down;
        g.player.speed_y = 8;
        // Jump stays up throughout, which arms the next jump for a standing player; here the 0 has
        // to last through the whole knock-down.
        g.player.jump_armed = 0;
        // An obeyed left key would show: walking left from rest covers 2 + 4 + 6 * 6 = 42 pixels
        // in eight updates, not the 32 checked below.
        hold(g, true, false);
        std::vector<int32_t> ys, frames;
        for (int i = 0; i < 8; ++i) {
            update_player(g);
            ys.push_back(g.player.y);
            frames.push_back(g.player.frame);
        }
        // The speed of 8 shrinks by 2 an update: up 8, 6, 4 and 2, then down 2, 4, 6 and 8. The
        // code turns to -2 at the peak and to -3 back at the lying height.
        EXPECT_EQ(ys, (std::vector<int32_t>{lying_y - 8, lying_y - 14, lying_y - 18, lying_y - 20, lying_y - 18,
                                            lying_y - 14, lying_y - 8, lying_y}));
        EXPECT_EQ(frames, (std::vector<int32_t>{-1, -1, -1, -2, -2, -2, -2, -3}));
        EXPECT_EQ(g.player.x, 300 - 8 * 4) << "drifts away from the way it faces";
        // The code drops by one an update from -3 to -10. Play goes on until the update that
        // leaves -10, and ends there if no energy is left.
        for (int i = 0; i < 7; ++i) update_player(g);
        EXPECT_EQ(g.player.frame, -10);
        EXPECT_EQ(g.scene, scene_play);
        update_player(g);
        EXPECT_EQ(g.player.frame, -250);
        EXPECT_EQ(g.scene, energy == 0 ? scene_game_over : scene_play);
        EXPECT_EQ(g.player.jump_armed, 0);
        EXPECT_EQ(g.player.speed_x, 0);
    }
}

// The view is centred on the body, 8 and 22 being half of its 17 x 44 pixels: x 1000 gives 688,
// and standing_y(16) = 465 gives 247. It is also kept inside the map: x 1900 would give 1588, but
// a map 1920 wide allows 1280 at most. A map of 20 x 15 tiles is exactly one view, so its camera
// stays at 0, 0.
TEST(Player, CameraFollowsTheBodyAndCopiesTheView) {
    struct Case {
        int width, height;
        int32_t x, y;
        int32_t left, top;
    };
    for (const Case& c : {Case{20, 15, 0, 0, 0, 0}, Case{20, 15, 600, floor_y, 0, 0}, Case{20, 15, 300, 201, 0, 0},
                          Case{60, 30, 1000, standing_y(16), 1000 + 8 - 320, standing_y(16) + 22 - 240},
                          Case{60, 30, 1900, standing_y(28), 60 * 32 - 640, 30 * 32 - 480}}) {
        std::vector<std::string> rows = floor_map(c.width, c.height);
        rows[(c.y + 47) / 32][c.x / 32] = '#';  // keeps the player standing
        TestGame t;
        Game& g = *t;
        set_up_world(g, rows, false, c.x, c.y);
        Surface& map = *g.map_surface;
        for (int32_t y = 0; y < map.height; ++y) {
            // One step right adds 7 and one step down adds 3, modulo 251, so a copy that is off by
            // a single row or column shows another value. The + 1 keeps 0 out, so a back buffer
            // left blank cannot match.
            for (int32_t x = 0; x < map.width; ++x) map.row(y)[x] = static_cast<uint8_t>((x * 7 + y * 3) % 251 + 1);
        }
        update_player(g);
        const Camera& cam = g.camera;
        EXPECT_EQ(cam.left, c.left) << c.x;
        EXPECT_EQ(cam.top, c.top) << c.x;
        EXPECT_EQ(cam.right, cam.left + 640);
        EXPECT_EQ(cam.bottom, cam.top + 480);
        const Surface& back = *g.display.back;
        EXPECT_EQ(back.row(0)[0], map.row(cam.top)[cam.left]);
        EXPECT_EQ(back.row(479)[639], map.row(cam.top + 479)[cam.left + 639]);
        EXPECT_EQ(back.row(123)[321], map.row(cam.top + 123)[cam.left + 321]);
    }
}

// Upright cells are 44 rows high: frame 3 starts at 3 * 44 = 132. Facing 1 uses the set 220 rows
// lower, so frame 21 starts at 220 + 44 = 264. Jumping, falling and lying cells stand in the
// column from x 17, with heights of 38, 36 and 19 that follow each other: 220 + 38 + 36 = 294 for
// the lying one.
TEST(Player, SpriteCells) {
    struct Case {
        int32_t frame;
        int16_t posture;
        uint8_t facing;
        Rect cell;
    };
    for (const Case& c : {Case{3, posture_upright, 0, {0, 132, 17, 176}}, Case{21, posture_upright, 1, {0, 264, 17, 308}},
                          Case{25, posture_jumping, 1, {17, 220, 34, 258}}, Case{6, posture_falling, 0, {17, 38, 34, 74}},
                          Case{-3, posture_down, 1, {17, 294, 57, 313}}}) {
        const Rect r = player_sprite_cell(c.frame, c.posture, c.facing);
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int32_t>{c.cell.left, c.cell.top, c.cell.right, c.cell.bottom}))
            << c.frame;
    }
}

}  // namespace
