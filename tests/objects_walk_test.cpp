// The object walk: visibility, drawing and clipping, contacts with the player
// and with the shots, the explosion in the world, and the corner exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "objects/objects.h"
#include "support/objects_fixtures.h"

namespace {

// Values of an object record's type. Type 1 has no name here because these tests don't use it, and
// numbers outside 0 to 9 are treated as unknown by the walk.
constexpr int16_t patroller_across = 0;
constexpr int16_t fixed_hazard = 2;
constexpr int16_t moving_hazard = 3;
constexpr int16_t hazard_up_down = 4;
constexpr int16_t energy_item = 5;
constexpr int16_t bullet = 6;
constexpr int16_t turret_right = 7;
constexpr int16_t turret_left = 8;
constexpr int16_t boss = 9;

// Tests fill the object table, place shots by slot, then call update_objects once for each frame
// wanted. That one call moves and draws the objects, settles contacts with the player and the
// shots, and draws the player. A shot's direction is nonzero while it flies and 0 once it is used
// up, and a player frame of -1 means just thrown by a hit.
class ObjectWalk : public ::testing::Test {
protected:
    void SetUp() override { set_up_object_game(game); }
    Surface& back() { return *game.display.back; }
    TestGame test;
    // Refers into test, which must be declared first so that it exists when this is bound.
    Game& game = *test;
};

struct VisibilityCase {
    int16_t x, y;
    bool visible;
};

// The camera spans (100, 50) to (740, 530); the hazard is 32 x 32.
class Visibility : public ObjectWalk, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(Visibility, OnlyAnOverlapOfOnePixelOrMoreMakesAnObjectVisible) {
    const VisibilityCase c = GetParam();
    place_camera(game, 100, 50);
    // The player and the shot are put exactly on the hazard, so contact is certain if the walk
    // takes the hazard as visible. Both outcomes then reveal the visibility decision without
    // looking at pixels.
    game.player.x = c.x;
    game.player.y = c.y;
    set_objects(game, {make_object(fixed_hazard, c.x, c.y)});
    place_shot(game, 0, c.x, c.y);
    update_objects(game);
    EXPECT_EQ(game.shots[0].direction == 0, c.visible) << "shot";
    EXPECT_EQ(game.player.frame == -1, c.visible) << "player";
}

// The pairs straddle each edge of the view. At x 68 the hazard ends at 100, where the view begins,
// and shares no column with it; at 69 it shares one. At x 740 it starts where the view ends, and
// 739 is the last position that counts. The y pairs do the same with 50 and 530.
INSTANTIATE_TEST_SUITE_P(EdgeToEdge, Visibility,
                         ::testing::Values(VisibilityCase{68, 200, false}, VisibilityCase{69, 200, true},
                                           VisibilityCase{740, 200, false}, VisibilityCase{739, 200, true},
                                           VisibilityCase{300, 18, false}, VisibilityCase{300, 19, true},
                                           VisibilityCase{300, 530, false}, VisibilityCase{300, 529, true}));

struct ContactCase {
    int16_t x, y;
    bool touches;
};

// The player stands at (200, 200), 17 x 44, shrunk to (202, 202) - (215, 242).
class PlayerContact : public ObjectWalk, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(PlayerContact, TheShrunkBodyMustOverlapTheObject) {
    const ContactCase c = GetParam();
    game.player.x = 200;
    game.player.y = 200;
    set_objects(game, {make_object(fixed_hazard, c.x, c.y)});
    update_objects(game);
    // A first hit costs 20 energy.
    EXPECT_EQ(game.player.energy, c.touches ? 80 : 100);
    EXPECT_EQ(times_played(test, effect_hit), c.touches ? 1 : 0);
}

// Right and bottom edges are exclusive, so rectangles that only meet do not touch. A hazard at x
// 170 ends at 202, where the shrunk body begins, and misses; at 171 it overlaps by one column. On
// the other side 215 misses and 214 touches. The y values repeat this with 202 and 242.
INSTANTIATE_TEST_SUITE_P(EdgeToEdge, PlayerContact,
                         ::testing::Values(ContactCase{215, 210, false}, ContactCase{214, 210, true},
                                           ContactCase{170, 210, false}, ContactCase{171, 210, true},
                                           ContactCase{205, 242, false}, ContactCase{205, 241, true},
                                           ContactCase{205, 170, false}, ContactCase{205, 171, true}));

struct ShotContactCase {
    int16_t x, y;
    bool hits;
};

// The shot lies at (300, 300) - (323, 311); the hazard is 32 x 32.
class ShotContact : public ObjectWalk, public ::testing::WithParamInterface<ShotContactCase> {};

TEST_P(ShotContact, TheShotMustOverlapTheObject) {
    const ShotContactCase c = GetParam();
    set_objects(game, {make_object(fixed_hazard, c.x, c.y)});
    place_shot(game, 0, 300, 300);
    update_objects(game);
    EXPECT_EQ(game.shots[0].direction == 0, c.hits);
}

// Same edge rule as for the player: a hazard at x 268 ends at 300, where the shot starts, and
// misses, while 269 shares one column. 323 and 311 are the shot's exclusive right and bottom
// edges, so 322 and 310 are the last hits.
INSTANTIATE_TEST_SUITE_P(EdgeToEdge, ShotContact,
                         ::testing::Values(ShotContactCase{323, 290, false}, ShotContactCase{322, 290, true},
                                           ShotContactCase{268, 290, false}, ShotContactCase{269, 290, true},
                                           ShotContactCase{290, 311, false}, ShotContactCase{290, 310, true},
                                           ShotContactCase{290, 268, false}, ShotContactCase{290, 269, true}));

TEST_F(ObjectWalk, VisibilityIsDecidedBeforeTheObjectMoves) {
    // Visible by 4 pixels, it moves 2 further off and is still drawn, cut to the
    // 2 columns left on the screen, and still meets a shot at its new place.
    // The second starts just off the left edge and moves onto the screen: it is
    // neither drawn nor hit in this frame.
    set_objects(game, {make_object(patroller_across, 636, 100, 50, 2),
                       make_object(patroller_across, -28, 300, 50, 2)});
    place_shot(game, 0, 640, 100);
    place_shot(game, 1, -26, 300);
    update_objects(game);

    EXPECT_EQ(game.stage.objects[0].x, 638);
    // At x 638 only screen columns 638 and 639 remain, so just the first two columns of the
    // 28-wide cell show.
    EXPECT_TRUE(shows_cell(back(), 638, 100, *game.enm_sheet, {0, 0, 2, 28}));
    // Columns 636 and 637 belonged to the old position. They stay blank because drawing comes
    // after the move.
    EXPECT_TRUE(blank(back(), {630, 100, 638, 128}));
    EXPECT_EQ(game.stage.objects[0].life, 0) << "destroyed at its new position";

    // An object judged off the screen still moves. Starting at -28 with a width of 28, it ended
    // exactly at column 0 and shared nothing with the view.
    EXPECT_EQ(game.stage.objects[1].x, -26);
    EXPECT_TRUE(blank(back(), {0, 300, 10, 328}));
    EXPECT_EQ(game.shots[1].direction, 1);
    EXPECT_NE(game.stage.objects[1].life, 0);

    // On the second walk it starts at -26, now visible by 2 columns, and moves to -24. That leaves
    // its last 4 columns, 24 to 27, at the left edge of the screen.
    update_objects(game);
    EXPECT_TRUE(shows_cell(back(), 0, 300, *game.enm_sheet, {24, 0, 28, 28}));
}

struct ClipCase {
    int16_t type, x, y;
    Rect shown;  // the piece of the cell on the screen
    int32_t sx, sy;
};

class Clipping : public ObjectWalk, public ::testing::WithParamInterface<ClipCase> {};

// Cutting at the left or top must move the source rectangle as well as the destination. With the
// camera at (200, 100), the item at (190, 95) lands at (-10, -5), so its cell loses 10 columns and
// 5 rows and the rest is drawn at (0, 0).
TEST_P(Clipping, ACellIsCutToTheScreenByItsOwnSize) {
    const ClipCase c = GetParam();
    place_camera(game, 200, 100);
    // The turret's bullet index names nothing, so it never fires.
    set_objects(game, {make_object(c.type, c.x, c.y, 1000, 99)});
    update_objects(game);
    EXPECT_TRUE(shows_cell(back(), c.sx, c.sy, *game.enm_sheet, c.shown));
}

// At the right and bottom only the far edge shrinks. The turret at (824, 570) lands at (624, 470),
// leaving 16 of its 32 columns and 10 of its 23 rows. The last case lies wholly inside and must
// not be cut.
INSTANTIATE_TEST_SUITE_P(
    ScreenEdges, Clipping,
    ::testing::Values(
        // A 32 x 23 turret half off the right edge shows its left half.
        ClipCase{turret_right, 824, 300, {0, 79, 16, 102}, 624, 200},
        ClipCase{turret_left, 824, 570, {0, 102, 16, 112}, 624, 470},
        ClipCase{energy_item, 190, 95, {10, 65, 19, 79}, 0, 0},
        ClipCase{energy_item, 300, 570, {0, 60, 19, 70}, 100, 470},
        ClipCase{energy_item, 500, 300, {0, 60, 19, 79}, 300, 200}));

TEST_F(ObjectWalk, ObjectsWhollyOffTheScreenDrawNothing) {
    // A patroller that the walk saw on the screen moves wholly off it.
    set_objects(game, {make_object(patroller_across, 639, 10, 50, 2), make_object(energy_item, -19, 5),
                       make_object(energy_item, 640, 5)});
    update_objects(game);
    EXPECT_TRUE(blank(back(), {600, 0, 640, 50}));
    EXPECT_TRUE(blank(back(), {0, 0, 40, 50}));
}

TEST_F(ObjectWalk, TwoObjectsTouchingThePlayerCostOneHit) {
    game.player.x = 200;
    game.player.y = 200;
    // Both hazards overlap the shrunk body in the same walk, but only one contact is charged. A
    // further hit at half cost would have left 70.
    set_objects(game, {make_object(fixed_hazard, 195, 200), make_object(moving_hazard, 200, 210, 40, 1)});
    update_objects(game);
    EXPECT_EQ(times_played(test, effect_hit), 1);
    EXPECT_EQ(game.player.energy, 80);
    EXPECT_EQ(game.player.hit_damage, 20);
    EXPECT_EQ(game.player.frame, -1);
}

TEST_F(ObjectWalk, EachHitDuringOneThrowCostsHalfTheOneBefore) {
    // Without the player update between the walks the throw never ends, so
    // every walk finds the player thrown and rising.
    game.player.x = 400;
    game.player.y = 300;
    set_objects(game, {make_object(fixed_hazard, 0, 0)});
    // Halving drops the fraction: 5 becomes 2 and 1 becomes 0. Together the hits take 38, from 100
    // down to 62.
    const int16_t costs[] = {20, 10, 5, 2, 1, 0};
    int16_t energy = 100;
    for (int16_t cost : costs) {
        // The hazard is put back on the player before every walk, so a missing hit cannot be
        // blamed on distance.
        game.stage.objects[0].x = static_cast<int16_t>(game.player.x);
        game.stage.objects[0].y = static_cast<int16_t>(game.player.y);
        update_objects(game);
        energy = static_cast<int16_t>(energy - cost);
        EXPECT_EQ(game.player.energy, energy) << "hit costing " << cost;
        EXPECT_EQ(game.player.frame, -1);
    }
    EXPECT_EQ(times_played(test, effect_hit), 6) << "the hit costing 0 still plays";

    // Whether the player can be hurt depends on the damage before it is halved. The sixth hit
    // found 1 and counted although it cost 0; this walk finds 0, so there is no hit and no sound.
    game.stage.objects[0].x = static_cast<int16_t>(game.player.x);
    update_objects(game);
    EXPECT_EQ(times_played(test, effect_hit), 6) << "no damage left to deal";
    EXPECT_EQ(game.player.energy, energy);
}

// Each state blocks a hit for its own reason: the invulnerability timer, a player frame far enough
// below zero, or no damage left to deal.
struct UnhurtCase {
    const char* state;
    int16_t invulnerable;
    int32_t frame;
    int16_t hit_damage;
};

class PlayerCannotBeHurt : public ObjectWalk, public ::testing::WithParamInterface<UnhurtCase> {};

TEST_P(PlayerCannotBeHurt, ButStillCollectsEnergyItems) {
    const UnhurtCase c = GetParam();
    game.player.x = 200;
    game.player.y = 200;
    // The negative frames used here belong to a thrown or fallen player, so the posture is set to
    // go with them.
    game.player.posture = c.frame < 0 ? 3 : 0;
    game.player.invulnerable_ticks = c.invulnerable;
    game.player.frame = c.frame;
    game.player.hit_damage = c.hit_damage;
    game.player.energy = 80;
    // The hazard comes first in the table and overlaps the player as well, so the item is
    // collected although the contact before it was refused.
    set_objects(game, {make_object(fixed_hazard, 200, 200), make_object(energy_item, 205, 200)});
    update_objects(game);
    EXPECT_EQ(game.player.energy, 100) << "capped, not 120";
    // Comparing the whole list also rules out a hit sound from the hazard.
    EXPECT_EQ(effects_played(test), std::vector<Effect>{effect_get});
    EXPECT_EQ(game.stage.objects[1].life, 0);
    EXPECT_EQ(game.stage.objects[1].tick, 10) << "no explosion";
}

// Every row but the last keeps 20 damage available, so its own timer or frame has to block the
// hit. The last uses frame -1, at which a player can normally be hit again, and relies on the
// damage being 0.
INSTANTIATE_TEST_SUITE_P(States, PlayerCannotBeHurt,
                         ::testing::Values(UnhurtCase{"invulnerable", 30, 0, 20}, UnhurtCase{"lying", 0, -5, 20},
                                           UnhurtCase{"getting up", 0, -250, 20},
                                           UnhurtCase{"no damage left", 0, -1, 0}),
                         [](const ::testing::TestParamInfo<UnhurtCase>& case_info) {
                             std::string name = case_info.param.state;
                             // GoogleTest allows only letters, digits and underscores in parameter
                             // names, so "getting up" becomes "getting_up".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(ObjectWalk, AnEnergyItemGivesFortyAndAHitStillFollows) {
    game.player.x = 200;
    game.player.y = 200;
    game.player.energy = 30;
    // Records are handled in table order, so the pickup sound precedes the hit sound. The energy
    // goes from 30 to 70 and then to 50; collecting gives no protection in the same walk.
    set_objects(game, {make_object(energy_item, 205, 200), make_object(fixed_hazard, 200, 200)});
    update_objects(game);
    EXPECT_EQ(effects_played(test), (std::vector<Effect>{effect_get, effect_hit}));
    EXPECT_EQ(game.player.energy, 50);
}

TEST_F(ObjectWalk, TwoShotsOnOnePatrollerAreBothUsedUp) {
    // Tick starts at 4 so that the 0 checked below proves a reset. Life 3 does not mean three
    // hits: a shot takes a patroller's life straight to 0.
    set_objects(game, {make_object(patroller_across, 100, 100, 50, 3, 4)});
    place_shot(game, 0, 95, 105);
    place_shot(game, 1, 110, 110);
    place_shot(game, 2, 300, 110);
    update_objects(game);
    EXPECT_EQ(game.shots[0].direction, 0);
    EXPECT_EQ(game.shots[1].direction, 0);
    EXPECT_EQ(game.shots[2].direction, 1);
    // Both shots are tested against the same object, and the second still counts after the first
    // has destroyed it, so the sound plays twice.
    EXPECT_EQ(times_played(test, effect_bomb), 2);
    EXPECT_EQ(game.stage.objects[0].life, 0);
    EXPECT_EQ(game.stage.objects[0].tick, 0) << "the explosion starts";
}

TEST_F(ObjectWalk, ShotsPassABulletAtRestAndDownOneInFlight) {
    // The resting bullet lies in front of a hazard; the flying one is alone.
    set_objects(game, {make_object(bullet, 100, 100, 0, 10), make_object(fixed_hazard, 95, 95),
                       make_object(bullet, 300, 300, 2, 10)});
    place_shot(game, 0, 95, 98);
    place_shot(game, 1, 285, 297);
    update_objects(game);
    EXPECT_EQ(game.shots[0].direction, 0) << "went through the bullet and met the hazard";
    EXPECT_EQ(game.stage.objects[0].param, 0);
    EXPECT_EQ(game.shots[1].direction, 0);
    EXPECT_EQ(game.stage.objects[2].param, 0) << "shot down";
    EXPECT_EQ(game.stage.objects[2].life, 10) << "life untouched";
    // The fixed hazard absorbs its shot silently, so the only sound comes from the bullet shot
    // down.
    EXPECT_EQ(effects_played(test), std::vector<Effect>{effect_ssai});
}

TEST_F(ObjectWalk, ShotsAreUsedUpOnWhatTheyCannotDestroy) {
    // Speed 1: the moving hazards move a pixel and stay under the shots.
    set_objects(game, {make_object(fixed_hazard, 0, 0), make_object(moving_hazard, 100, 0, 50),
                       make_object(hazard_up_down, 200, 0, 50), make_object(turret_right, 300, 0, 1000, 99),
                       make_object(energy_item, 400, 0)});
    // One shot each for the moving hazard, the turret and the energy item.
    place_shot(game, 0, 100, 5);
    place_shot(game, 1, 300, 5);
    place_shot(game, 2, 400, 5);
    update_objects(game);
    for (const Shot& shot : game.shots) EXPECT_EQ(shot.direction, 0);
    for (const ObjectRecord& object : game.stage.objects) EXPECT_NE(object.life, 0) << "type " << object.type;
    // An item that is shot is neither collected nor destroyed, so even the pickup sound must be
    // absent.
    EXPECT_TRUE(effects_played(test).empty());
}

TEST_F(ObjectWalk, ADestroyedObjectOnlyShowsItsExplosion) {
    game.player.x = 100;
    game.player.y = 100;
    // Life 0 makes both records inert. Tick 3 still shows explosion frame 3, while tick 10 is past
    // the last frame, so the second record shows nothing even with the player and a shot on top of
    // it.
    set_objects(game, {make_object(patroller_across, -10, 200, 50, 0, 3),
                       make_object(patroller_across, 100, 100, 50, 0, 10)});
    place_shot(game, 0, 100, 100);
    update_objects(game);
    EXPECT_TRUE(shows_cell(back(), 0, 200, *game.bmb_sheet, {10, 96, 32, 128})) << "frame 3, cut at the left";
    EXPECT_EQ(game.stage.objects[0].x, -10) << "no behaviour";
    // The walk only reads tick. Advancing it here too would run explosions at double speed, since
    // draw_status already adds one per frame.
    EXPECT_EQ(game.stage.objects[0].tick, 3) << "the status row advances it";
    EXPECT_EQ(game.shots[0].direction, 1) << "an inert record touches nothing";
    EXPECT_EQ(game.player.energy, 100);
}

TEST_F(ObjectWalk, RecordsOfUnknownTypesAreInert) {
    game.player.x = 100;
    game.player.y = 100;
    // The types lie below, just above and far above the known range. Type 10 also has life 0 and
    // tick 0, the values that start an explosion for a known type.
    set_objects(game, {make_object(42, 100, 100), make_object(-1, 100, 100), make_object(100, 100, 100),
                       make_object(10, 100, 100, 0, 0, 0)});
    place_shot(game, 0, 100, 100);
    update_objects(game);
    EXPECT_EQ(game.shots[0].direction, 1);
    EXPECT_EQ(game.player.frame, 0);
    EXPECT_TRUE(effects_played(test).empty());
    // The area stops at row 100 because the player is drawn from there down.
    EXPECT_TRUE(blank(back(), {0, 0, 400, 100}));
}

TEST_F(ObjectWalk, AShotOnTheBossIsUsedUp) {
    game.stage.number = 6;
    set_objects(game, {make_object(boss, 200, 200, 100, 30), make_object(100, 0, 0)});
    // Set after the table is filled, to a count lower than its two records.
    game.stage.active_objects = 1;
    place_shot(game, 0, 250, 250);
    update_objects(game);
    EXPECT_EQ(game.shots[0].direction, 0);
}

TEST_F(ObjectWalk, AnEmptyTableStillDrawsThePlayer) {
    game.player.x = 100;
    game.player.y = 200;
    // No objects were set, so drawing the player cannot depend on handling a record.
    update_objects(game);
    EXPECT_TRUE(shows_cell(back(), 100, 200, *game.plr_sheet, {0, 0, 17, 44}));
}

struct CornerCase {
    int16_t stage;
    int32_t x, y;
    bool exits;
};

class CornerExit : public ObjectWalk, public ::testing::WithParamInterface<CornerCase> {};

// The exit is tested inside update_objects, with no objects needed. It requires stage 5, x 0 and y
// at most 128, and then changes the scene, marks the exit as taken and plays the pickup sound
// once.
TEST_P(CornerExit, OnlyTheTopLeftCornerOfStageFiveLeadsOut) {
    const CornerCase c = GetParam();
    game.stage.number = c.stage;
    game.player.x = c.x;
    game.player.y = c.y;
    update_objects(game);
    EXPECT_EQ(game.scene, c.exits ? scene_stage_clear : scene_play);
    EXPECT_EQ(game.stage.corner_exit_taken, c.exits ? 1 : 0);
    EXPECT_EQ(times_played(test, effect_get), c.exits ? 1 : 0);
}

// 128 is the last y that exits, and a y above the top of the world, such as -40, counts too. Each
// failing row breaks just one condition: y is 129, x is 1 or the stage is 4.
INSTANTIATE_TEST_SUITE_P(Positions, CornerExit,
                         ::testing::Values(CornerCase{5, 0, 128, true}, CornerCase{5, 0, 129, false},
                                           CornerCase{5, 0, -40, true}, CornerCase{5, 1, 100, false},
                                           CornerCase{4, 0, 100, false}));

}  // namespace
