// The player steps at the end of the object walk: blinking, drawing, settling
// a hit and getting up.
#include <gtest/gtest.h>

#include <ostream>

#include "gfx/display.h"
#include "objects/objects.h"
#include "support/objects_fixtures.h"

namespace {

// The two lying cells have the same 40 by 19 size, 220 pixels apart on the sheet.
const Rect lying_right{17, 74, 57, 93};
const Rect lying_left{17, 294, 57, 313};

// The tests start the player steps through player.frame: -500 marks a hit not yet settled, which
// the walk turns into -1 for the throw, and -250 makes the walk get the player up.
class PlayerSteps : public ::testing::Test {
protected:
    void SetUp() override {
        set_up_object_game(game);
        game.player.x = 200;
        game.player.y = 300;
    }
    // The fresh frame the player update would paint.
    void clear_back() { fill_surface(*game.display.back, 0); }
    // Takes whatever is painted on the back surface for the player, so the surface must be cleared
    // before the walk and nothing else may be drawn.
    bool player_drawn() { return !blank(*game.display.back, {0, 0, 640, 480}); }
    TestGame test;
    Game& game = *test;
};

struct SettleCase {
    int16_t energy, hit_damage, damage_bar;
    int16_t energy_after, damage_bar_after;
};

// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as
// SettleCase; failures then show the values instead of raw bytes.
void PrintTo(const SettleCase& c, std::ostream* os) {
    *os << "energy " << c.energy << ", hit " << c.hit_damage << ", damage bar " << c.damage_bar;
}

class SettlingAHit : public PlayerSteps, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettlingAHit, TheDamageBarGrowsOnlyByTheEnergyReallyLost) {
    const SettleCase c = GetParam();
    game.player.energy = c.energy;
    game.player.hit_damage = c.hit_damage;
    game.player.damage_bar = c.damage_bar;
    game.player.frame = -500;
    update_objects(game);
    // The bar gains what the energy loses, not the full damage: 15 energy hit by 20 ends at 0, and
    // a bar of 6 grows by 15 to 21. With 0 energy it does not grow.
    EXPECT_EQ(game.player.energy, c.energy_after);
    EXPECT_EQ(game.player.damage_bar, c.damage_bar_after);
    EXPECT_EQ(game.player.hit_damage, c.hit_damage) << "only a hit while thrown halves it";
}

INSTANTIATE_TEST_SUITE_P(Energies, SettlingAHit,
                         ::testing::Values(SettleCase{100, 20, 0, 80, 20}, SettleCase{15, 20, 0, 0, 15},
                                           SettleCase{15, 20, 6, 0, 21}, SettleCase{20, 20, 0, 0, 20},
                                           SettleCase{0, 5, 0, 0, 0}));

TEST_F(PlayerSteps, AHitThrowsThePlayerAndLaysItBehindWhereItStood) {
    game.player.frame = -500;
    update_objects(game);
    EXPECT_TRUE(shows_cell(*game.display.back, 200, 300, *game.plr_sheet, lying_right))
        << "drawn lying where it stood, before the shift";
    EXPECT_EQ(game.player.frame, -1);
    EXPECT_EQ(game.player.posture, 3);
    EXPECT_EQ(game.player.speed_y, 8);
    // Facing right, the throw moves it 23 pixels back, from 200 to 177; the same shift on the next
    // hit gives 154.
    EXPECT_EQ(game.player.x, 177);
    EXPECT_EQ(game.player.y, 300);

    // A second hit during the same throw moves it again.
    game.player.frame = -500;
    update_objects(game);
    EXPECT_EQ(game.player.x, 154);
}

TEST_F(PlayerSteps, APlayerFacingLeftKeepsItsPlaceWhenHit) {
    game.player.facing = 1;
    game.player.frame = -500;
    update_objects(game);
    EXPECT_TRUE(shows_cell(*game.display.back, 200, 300, *game.plr_sheet, lying_left));
    EXPECT_EQ(game.player.x, 200);
    EXPECT_EQ(game.player.frame, -1);
}

TEST_F(PlayerSteps, GettingUpStandsThePlayerInTheMiddleOfWhereItLay) {
    game.player.facing = 1;
    game.player.posture = 3;
    game.player.frame = -250;
    game.player.hit_damage = 0;
    game.player.speed_x = 5;
    game.player.held_direction = 1;
    game.player.frame_ticks = 2;
    update_objects(game);
    EXPECT_TRUE(shows_cell(*game.display.back, 200, 300, *game.plr_sheet, lying_left)) << "still lying";
    // Getting up moves it 11 right and 25 up from (200, 300), sets the hit damage back to 20 and
    // clears the leftover speed and held direction.
    EXPECT_EQ(game.player.x, 211);
    EXPECT_EQ(game.player.y, 275);
    EXPECT_EQ(game.player.frame, 20);
    EXPECT_EQ(game.player.posture, 0);
    EXPECT_EQ(game.player.invulnerable_ticks, 60);
    EXPECT_EQ(game.player.hit_damage, 20);
    EXPECT_EQ(game.player.speed_x, 0);
    EXPECT_EQ(game.player.held_direction, 0);
    EXPECT_EQ(game.player.frame_ticks, 0);
}

TEST_F(PlayerSteps, AProtectedPlayerShowsInEverySecondFrame) {
    game.player.frame = -250;
    game.player.posture = 3;
    update_objects(game);
    std::vector<bool> shown;
    // As the player update does before each walk.
    for (int frame = 0; frame < 62; ++frame) {
        if (game.player.invulnerable_ticks > 0 && --game.player.invulnerable_ticks == 0) {
            game.player.blink_phase = 0;
        }
        clear_back();
        update_objects(game);
        shown.push_back(player_drawn());
    }
    // Getting up grants 60 ticks and a pass takes one before its walk, so passes 0 to 58 blink,
    // starting hidden, and pass 59 brings the count to 0 and shows the player.
    for (int frame = 0; frame < 59; ++frame) EXPECT_EQ(shown[frame], frame % 2 == 1) << "frame " << frame;
    EXPECT_TRUE(shown[59] && shown[60] && shown[61]) << "every frame once the protection is over";
}

}  // namespace
