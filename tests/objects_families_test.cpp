// Patrollers and moving hazards, turrets and their bullets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/objects.h"
#include "support/objects_fixtures.h"

namespace {

// Type numbers as they stand in object records. The tests also write a bare 2 for a hazard whose
// own movement does not matter to them.
constexpr int16_t patroller_across = 0;
constexpr int16_t patroller_up_down = 1;
constexpr int16_t hazard_across = 3;
constexpr int16_t hazard_up_down = 4;
constexpr int16_t bullet = 6;
constexpr int16_t turret_right = 7;
constexpr int16_t turret_left = 8;

// A test fills the object table, runs whole object walks and reads the records back. What a field
// means depends on the type: a patroller has its leg in param and its signed speed in life, a
// turret its reload time and the index of its bullet, a bullet its flight state (0 at rest, 1
// right, 2 left) and its speed.
class Families : public ::testing::Test {
protected:
    void SetUp() override { set_up_object_game(game); }
    void run_frames(int frames) {
        for (int frame = 0; frame < frames; ++frame) update_objects(game);
    }
    void make_solid(int column, int row) {
        // Tiles are stored row by row and are 32 pixels wide, so column 3 starts at x 96.
        game.stage.tiles[static_cast<size_t>(row) * game.stage.width_tiles + column] = 1;
    }
    ObjectRecord& object(int index) { return game.stage.objects[static_cast<size_t>(index)]; }
    TestGame test;
    Game& game = *test;
};

struct PatrolCase {
    int16_t type;
    bool across;
};

class Patrol : public Families, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(Patrol, ThirtyFramesOfTwoPixelsOutAndThirtyBack) {
    const PatrolCase c = GetParam();
    set_objects(game, {make_object(c.type, 100, 100, 30, 2, 0)});
    // References into the object table, so they are taken after set_objects has filled it.
    const int16_t& moving = c.across ? object(0).x : object(0).y;
    const int16_t& still = c.across ? object(0).y : object(0).x;
    run_frames(29);
    EXPECT_EQ(moving, 158);
    EXPECT_EQ(object(0).life, 2);
    run_frames(1);
    EXPECT_EQ(moving, 160);
    EXPECT_EQ(object(0).life, -2) << "turned";
    EXPECT_EQ(object(0).tick, 0);
    run_frames(30);
    EXPECT_EQ(moving, 100);
    EXPECT_EQ(object(0).life, 2);
    EXPECT_EQ(still, 100);
}

INSTANTIATE_TEST_SUITE_P(Types, Patrol,
                         ::testing::Values(PatrolCase{patroller_across, true}, PatrolCase{patroller_up_down, false},
                                           PatrolCase{hazard_across, true}, PatrolCase{hazard_up_down, false}));

TEST_F(Families, APatrollerFarOffTheScreenKeepsToItsPath) {
    set_objects(game, {make_object(patroller_across, 3000, 100, 30, 2, 0)});
    // 30 frames out to 3060, then 15 back by 2 pixels to 3030: being off the screen does not pause
    // it as it does a turret.
    run_frames(45);
    EXPECT_EQ(object(0).x, 3030);
    EXPECT_EQ(object(0).life, -2);
}

TEST_F(Families, APatrollerPassesThroughWallsAndIsDrawnOverThem) {
    // Tile (3, 3) covers x and y from 96 to 127; the box at (92, 100) overlaps it and is still
    // moved and drawn whole.
    make_solid(3, 3);
    set_objects(game, {make_object(patroller_across, 90, 100, 30, 2, 0)});
    run_frames(1);
    EXPECT_EQ(object(0).x, 92);
    EXPECT_TRUE(shows_cell(*game.display.back, 92, 100, *game.enm_sheet, {0, 0, 28, 28}));
}

struct WrapCase {
    int16_t param, tick;
    int frames_to_turn;
};

class TickWrap : public Families, public ::testing::WithParamInterface<WrapCase> {};

// The tick is counted up and then compared with param for equality, so a tick already past the leg
// has to go round the 16-bit range. From 6 to 5 takes 65535 frames, from 0 to 0 the full 65536,
// and -3 is met as 65533.
TEST_P(TickWrap, TheTurnComesOnlyWhenTheSixteenBitTickMeetsTheLeg) {
    const WrapCase c = GetParam();
    // Far below the map, so that nothing is drawn; x wraps with the tick.
    set_objects(game, {make_object(patroller_across, 0, 20000, c.param, 1, c.tick)});
    run_frames(c.frames_to_turn - 1);
    EXPECT_EQ(object(0).life, 1);
    // x gains 1 a frame and wraps alike: after 65534 frames it reads -2.
    EXPECT_EQ(object(0).x, static_cast<int16_t>(c.frames_to_turn - 1));
    run_frames(1);
    EXPECT_EQ(object(0).life, -1);
    EXPECT_EQ(object(0).tick, 0);
}

INSTANTIATE_TEST_SUITE_P(Legs, TickWrap,
                         ::testing::Values(WrapCase{5, 6, 65535}, WrapCase{0, 0, 65536}, WrapCase{-3, 0, 65533},
                                           WrapCase{30, 0, 30}));

TEST_F(Families, APatrollerAtTheLowestSpeedTurnsWithoutOverflow) {
    set_objects(game, {make_object(patroller_across, 0, 20000, 1, -32768, 0)});
    run_frames(1);
    // Negating -32768 gives 32768, which does not fit 16 bits and comes back as -32768, so the
    // speed keeps its sign.
    EXPECT_EQ(object(0).life, -32768);
    EXPECT_EQ(object(0).x, -32768);
}

// The turret at (64, 64) fires right into a wall one tile on, which stops its
// bullet in the frame it is fired.
class Turret : public Families {
protected:
    void SetUp() override {
        Families::SetUp();
        make_solid(3, 2);
        set_objects(game, {make_object(turret_right, 64, 64, 40, 1, 0), make_object(bullet, 0, 0, 0, 10)});
    }
    // The frames, counted from 1, in which the turret fired.
    std::vector<int> firing_frames(int frames, int& counted) {
        std::vector<int> fired;
        for (int frame = 0; frame < frames; ++frame) {
            update_objects(game);
            ++counted;
            // Firing resets the tick to 0 and an on-screen turret otherwise counts up or waits
            // above 0, so 0 marks the frame of a shot. A turret paused at 0 would be counted again
            // in later frames; the test pauses it at 16.
            if (object(0).tick == 0) fired.push_back(counted);
        }
        return fired;
    }
};

TEST_F(Turret, FiresEveryParamPlusTwoFramesAndPausesOffTheScreen) {
    int counted = 0;
    // A turret fires in a frame that begins with its tick above param: the tick is 41 after frame
    // 41, so the shots fall in frames 42 and 84, and 100 - 84 leaves a tick of 16. From there the
    // next shot is 26 on-screen frames away, at 150 + 26 = 176.
    EXPECT_EQ(firing_frames(100, counted), (std::vector<int>{42, 84}));
    EXPECT_EQ(object(0).tick, 16);
    EXPECT_EQ(times_played(test, effect_tgun), 2);

    place_camera(game, 200, 0);
    EXPECT_TRUE(firing_frames(50, counted).empty());
    EXPECT_EQ(object(0).tick, 16) << "no reloading off the screen";

    place_camera(game, 0, 0);
    EXPECT_EQ(firing_frames(30, counted), (std::vector<int>{176}));
}

TEST_F(Turret, ABulletStoppedByAWallIsNotDrawnAndIsFiredAgainFromTheMuzzle) {
    run_frames(42);
    EXPECT_EQ(object(1).param, 0);
    EXPECT_EQ(object(1).x, 106) << "moved once, from the muzzle at 96";
    EXPECT_EQ(object(1).y, 64);
    EXPECT_EQ(object(1).life, 10);
    EXPECT_TRUE(blank(*game.display.back, {96, 64, 130, 71}));
}

TEST_F(Turret, ABulletAfterItsTurretFliesInTheFrameItIsFired) {
    game.stage.tiles.assign(game.stage.tiles.size(), 0);
    run_frames(42);
    EXPECT_EQ(object(1).param, 1);
    // Walk order matters: the turret fires from x 96 and its bullet, later in the table, still
    // moves 10 in that walk.
    EXPECT_EQ(object(1).x, 106);
    EXPECT_TRUE(shows_cell(*game.display.back, 106, 64, *game.enm_sheet, {19, 60, 32, 67}));
    run_frames(1);
    EXPECT_EQ(object(1).x, 116);
}

TEST_F(Families, ATurretFiringLeftSendsItsBulletLeftFromTheNextFrameWhenTheBulletComesFirst) {
    // The bullet's record is walked before the turret fires, so it stays at the muzzle, 300 - 13 =
    // 287, until the next frame.
    set_objects(game, {make_object(2, 1000, 1000), make_object(bullet, 0, 0, 0, 10),
                       make_object(turret_left, 300, 200, 0, 1, 1)});
    run_frames(1);
    EXPECT_EQ(times_played(test, effect_tgun), 1);
    EXPECT_EQ(object(1).x, 287) << "its own width left of the turret";
    EXPECT_EQ(object(1).y, 200);
    EXPECT_EQ(object(1).param, 2);
    run_frames(1);
    EXPECT_EQ(object(1).x, 277);
    EXPECT_TRUE(shows_cell(*game.display.back, 277, 200, *game.enm_sheet, {19, 67, 32, 74}));
}

TEST_F(Families, ATurretWhoseBulletIsNotReadyDoesNotFire) {
    game.player.x = 100;
    game.player.y = 400;
    // A flying bullet, a hazard, the turret itself, and indexes outside the table.
    const int16_t indexes[] = {1, 2, 3, 4, -1, 200};
    for (int16_t index : indexes) {
        set_objects(game, {make_object(2, 500, 300), make_object(bullet, 400, 300, 1, 1),
                           make_object(2, 500, 350), make_object(turret_right, 64, 64, 0, index)});
        run_frames(5);
        EXPECT_EQ(object(3).tick, 1) << "index " << index;
        EXPECT_EQ(times_played(test, effect_tgun), 0) << "index " << index;
    }
}

// The muzzle is at 608 + 32 = 640, the first column past the screen; the sound is played although
// the bullet does not move.
TEST_F(Families, ABulletFiredFromTheRightEdgeOfTheScreenRestsAtOnce) {
    set_objects(game, {make_object(turret_right, 608, 100, 0, 1, 1), make_object(bullet, 0, 0, 0, 10)});
    run_frames(1);
    EXPECT_EQ(times_played(test, effect_tgun), 1);
    EXPECT_EQ(object(1).x, 640);
    EXPECT_EQ(object(1).param, 0);
}

TEST_F(Families, ABulletFlyingOffTheScreenRestsFromItsNextTurn) {
    set_objects(game, {make_object(bullet, 635, 100, 1, 10)});
    run_frames(1);
    EXPECT_EQ(object(0).x, 645);
    EXPECT_EQ(object(0).param, 1);
    // The screen check comes before the move, so x stays at 645.
    run_frames(1);
    EXPECT_EQ(object(0).param, 0);
    EXPECT_EQ(object(0).x, 645);
}

TEST_F(Families, ABulletFlyingLeftIsDrawnWithItsLeftCellAndStopsAtAWall) {
    make_solid(2, 3);
    set_objects(game, {make_object(bullet, 120, 100, 2, 10)});
    run_frames(1);
    EXPECT_EQ(object(0).x, 110);
    EXPECT_TRUE(shows_cell(*game.display.back, 110, 100, *game.enm_sheet, {19, 67, 32, 74}));
    run_frames(2);
    EXPECT_EQ(object(0).x, 90);
    EXPECT_EQ(object(0).param, 0);
}

TEST_F(Families, ABulletInAFlightStateNoTurretWritesRestsUntilFired) {
    // Unseen and unmoving, it must neither hurt the player nor stop shots.
    game.player.x = 200;
    game.player.y = 200;
    set_objects(game, {make_object(turret_right, 64, 64, 0, 1, 1), make_object(bullet, 205, 210, 7, 10)});
    place_shot(game, 0, 200, 205);
    // The turret comes first and finds state 7, not 0, so it holds its fire; the bullet is then
    // set to rest, and the next frame fires it from 96 to 106.
    run_frames(1);
    EXPECT_EQ(game.player.energy, 100);
    EXPECT_EQ(game.shots[0].direction, 1);
    EXPECT_EQ(object(1).param, 0);
    EXPECT_EQ(object(1).x, 205);
    run_frames(1);
    EXPECT_EQ(object(1).param, 1) << "at rest, so its turret fired it";
    EXPECT_EQ(object(1).x, 106);
}

struct BulletHurtCase {
    const char* state;
    int16_t invulnerable;
    int32_t frame;
    bool hurts;
    int16_t param_after;
};

class BulletOnThePlayer : public Families, public ::testing::WithParamInterface<BulletHurtCase> {};

TEST_P(BulletOnThePlayer, AFlyingBulletHurtsAndRestsOrFliesOn) {
    const BulletHurtCase c = GetParam();
    game.player.x = 200;
    game.player.y = 200;
    game.player.invulnerable_ticks = c.invulnerable;
    game.player.frame = c.frame;
    game.player.posture = c.frame < 0 ? 3 : 0;
    set_objects(game, {make_object(bullet, 190, 210, 1, 10)});
    // The bullet moves from 190 to 200, onto the player. A hit takes 20 energy and puts the bullet
    // at rest; otherwise it passes with param still 1.
    run_frames(1);
    EXPECT_EQ(game.player.energy, c.hurts ? 80 : 100);
    EXPECT_EQ(object(0).param, c.param_after);
}

INSTANTIATE_TEST_SUITE_P(
    States, BulletOnThePlayer,
    ::testing::Values(BulletHurtCase{"open", 0, 0, true, 0}, BulletHurtCase{"invulnerable", 30, 0, false, 1},
                      BulletHurtCase{"lying", 0, -5, false, 1}),
    [](const ::testing::TestParamInfo<BulletHurtCase>& case_info) { return std::string(case_info.param.state); });

TEST_F(Families, ABulletAfterAHitInTheSameWalkFliesOn) {
    game.player.x = 200;
    game.player.y = 200;
    set_objects(game, {make_object(2, 205, 200), make_object(bullet, 190, 210, 1, 10)});
    run_frames(1);
    EXPECT_EQ(times_played(test, effect_hit), 1);
    // 80 and not 60: the hazard, earlier in the table, has already hit in this walk, and the
    // bullet adds no second hit.
    EXPECT_EQ(game.player.energy, 80);
    EXPECT_EQ(object(1).param, 1);
}

}  // namespace
