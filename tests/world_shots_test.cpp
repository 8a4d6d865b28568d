/*
 * Fires shots through update_shots and checks where they appear, which cell they show and what
 * frees their slot. set_up_shots places the player, the camera and a patterned sheet, press_fire
 * sets the key, and one call of update_shots then covers firing, moving, drawing and freeing. A
 * slot is in use while its direction is not 0; its age counts the draws and can still be read once
 * the slot is free. drawn_cell and back_is_blank read the outcome from the back buffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "input/input.h"
#include "support/fixtures.h"
#include "support/world_fixtures.h"
#include "world/shots.h"

namespace {

// A 40 x 30 tile world with the player at (x, y), the camera at (left, top)
// and a keyed player sheet whose pixel rows tell the shot cells apart.
void set_up_shots(Game& game, int32_t x, int32_t y, uint8_t facing, std::vector<std::string> rows = {},
                  int32_t left = 0, int32_t top = 0) {
    // Without a solid tile a shot ends through the view's edge or its age.
    if (rows.empty()) rows.assign(30, std::string(40, '.'));
    set_up_world(game, rows, false, x, y);
    game.player.facing = facing;
    // Lets the first update with fire held shoot without a release before it.
    game.player.fire_armed = 1;
    game.camera = {left, top, left + 640, top + 480};
    game.plr_sheet = make_surface(57, 440);
    Surface& sheet = *game.plr_sheet;
    for (int32_t row = 0; row < sheet.height; ++row) {
        for (int32_t column = 0; column < sheet.width; ++column) {
            // Values run from 101 to 147, so no pixel drawn from the sheet looks like the blank
            // buffer's 0. The cells of one direction begin at different points of the pattern, so
            // no two of them match.
            sheet.row(row)[column] = static_cast<uint8_t>(101 + (row % 46 + column) % 47);
        }
    }
    sheet.has_color_key = true;
}

void press_fire(Game& game, bool held) { game.action_state[action_fire] = held ? 0x80 : 0; }

bool back_is_blank(const Game& game) {
    const Surface& back = *game.display.back;
    return std::all_of(back.pixels.begin(), back.pixels.end(), [](uint8_t p) { return p == 0; });
}

// Which shot cell (0 to 3, or -1) the back buffer shows at (sx, sy).
int drawn_cell(const Game& game, int32_t sx, int32_t sy, int32_t direction) {
    const Surface& sheet = *game.plr_sheet;
    for (int n = 0; n < 4; ++n) {
        // Cells are 23 x 11 pixels from column 34, one below the other, with the set for shots to
        // the left 220 rows down.
        const int32_t top = (direction < 0 ? 220 : 0) + 11 * n;
        bool same = true;
        for (int32_t dy = 0; dy < 11 && same; ++dy) {
            for (int32_t dx = 0; dx < 23 && same; ++dx) {
                // Nothing is clipped here, so the whole cell at (sx, sy) must lie inside the back
                // buffer.
                same = game.display.back->row(sy + dy)[sx + dx] == sheet.row(top + dy)[34 + dx];
            }
        }
        if (same) return n;
    }
    return -1;
}

// To the right the shot starts at the player's right edge, 100 + 17; to the left its 23 pixels end
// at the player's x, 100 - 23. The camera moves the drawing and not the shot: with the camera at
// (50, 100), map point (117, 210) shows at (67, 110).
TEST(Shots, SpawnInFrontOfThePlayerAndDrawAtOnce) {
    struct Case {
        uint8_t facing;
        int32_t camera_left, camera_top;
        int32_t map_x;
    };
    for (const Case& c : {Case{0, 0, 0, 117}, Case{1, 0, 0, 77}, Case{0, 50, 100, 117}, Case{1, 50, 100, 77}}) {
        TestGame t;
        Game& g = *t;
        set_up_shots(g, 100, 200, c.facing, {}, c.camera_left, c.camera_top);
        g.sound.available = true;
        press_fire(g, true);
        update_shots(g);
        const Shot& shot = g.shots[0];
        EXPECT_EQ(shot.direction, c.facing ? -1 : 1);
        EXPECT_EQ(shot.x, c.map_x);
        EXPECT_EQ(shot.y, 210);
        EXPECT_EQ(g.player.fire_armed, 0);
        const int32_t sx = c.map_x - c.camera_left;
        const int32_t sy = 210 - c.camera_top;
        EXPECT_EQ(drawn_cell(g, sx, sy, shot.direction), 3) << c.map_x;
        EXPECT_EQ(g.display.back->row(sy)[sx - 1], 0);
        EXPECT_EQ(g.display.back->row(sy - 1)[sx], 0);
        const auto& events = t.platform.headless_audio().events;
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].which, effect_gun);
    }
}

TEST(Shots, OneShotPerPressAtMostThreeAndAFreedSlotFiresWhileHeld) {
    TestGame t;
    Game& g = *t;
    set_up_shots(g, 100, 200, 0);
    auto in_use = [&] {
        return std::count_if(std::begin(g.shots), std::end(g.shots), [](const Shot& s) { return s.direction != 0; });
    };
    press_fire(g, true);
    for (int i = 0; i < 5; ++i) update_shots(g);
    EXPECT_EQ(in_use(), 1) << "holding does not repeat";
    // Each further shot takes an update with the key up, which arms the gun again, and one with it
    // down. The first shot has had twelve updates at most by the end of the test, short of its 18
    // draws, so no slot frees itself meanwhile.
    for (int press = 0; press < 2; ++press) {
        press_fire(g, false);
        update_shots(g);
        press_fire(g, true);
        update_shots(g);
    }
    EXPECT_EQ(in_use(), 3);
    press_fire(g, false);
    update_shots(g);
    press_fire(g, true);
    update_shots(g);
    EXPECT_EQ(in_use(), 3) << "no fourth shot";
    EXPECT_EQ(g.player.fire_armed, 1) << "only a shot fired disarms";

    // Fire is still held and the gun still armed from the refused press, so the next update fills
    // slot 1 with no new press.
    g.shots[1].direction = 0;  // as a hit on an object frees it
    update_shots(g);
    EXPECT_EQ(in_use(), 3);
    EXPECT_EQ(g.shots[1].x, 117);
    EXPECT_EQ(g.player.fire_armed, 0);
}

TEST(Shots, UndisturbedShotAnimatesAndVanishesAfter18Draws) {
    TestGame t;
    Game& g = *t;
    set_up_shots(g, 100, 200, 0);
    press_fire(g, true);
    std::vector<int> cells;
    int32_t x = 107;
    while (cells.size() < 30) {
        // Cleared before each update, so a cell left from an earlier position cannot pass for the
        // new one.
        std::fill(g.display.back->pixels.begin(), g.display.back->pixels.end(), uint8_t{0});
        update_shots(g);
        // Starting from 107 makes the first position 117. Eighteen steps of 10 end at 287, which
        // is 170 further on.
        x += 10;
        cells.push_back(drawn_cell(g, x, 210, 1));
        // Tested after the cell is noted, because the update that draws the last cell also frees
        // the slot.
        if (g.shots[0].direction == 0) break;
    }
    EXPECT_EQ(cells, (std::vector<int>{3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(x - 117, 170);
}

// The whole cell has to fit the 640 x 480 view. From x 600 the shot is at 617 and ends exactly at
// 640, so it is drawn once; the next step would reach 650. From y 459 it ends at 469 + 11 = 480
// and lives out its 18 draws, while y 460 is one pixel too low.
TEST(Shots, FreedWhenLeavingTheView) {
    struct Case {
        int32_t x, y;
        uint8_t facing;
        int32_t draws;
    };
    for (const Case& c : {Case{600, 200, 0, 1}, Case{5, 200, 1, 0}, Case{100, 460, 0, 0}, Case{100, 459, 0, 18},
                          Case{100, -11, 0, 0}, Case{100, -10, 0, 18}}) {
        TestGame t;
        Game& g = *t;
        set_up_shots(g, c.x, c.y, c.facing);
        press_fire(g, true);
        // The slot is still empty before the first update, so i == 0 lets that one run.
        for (int i = 0; i < 20 && (i == 0 || g.shots[0].direction != 0); ++i) update_shots(g);
        EXPECT_EQ(g.shots[0].direction, 0) << c.x << "," << c.y;
        EXPECT_EQ(g.shots[0].age, c.draws) << c.x << "," << c.y;
    }
}

TEST(Shots, FreedAtTheLeadingEdgeOfASolidTile) {
    struct Case {
        int32_t x, y;
        uint8_t facing;
        int column, row;
        int32_t draws;
    };
    // A shot from 96 starts at 113 with its probe at 113 + 23 = 136; twelve steps later the probe
    // is at 256, the first pixel of column 8. To the left the probe is x itself: from 277, fifteen
    // steps reach 127, the last pixel of column 3. In the third case 213 + 11 = 224 is the top of
    // row 7.
    for (const Case& c : {Case{100, 200, 0, 4, 6, 0},    // fired inside the wall
                          Case{96, 200, 0, 8, 6, 12},    // probe one pixel past the right edge
                          Case{100, 203, 0, 8, 7, 12},   // probe one pixel below the bottom edge
                          Case{300, 200, 1, 3, 6, 15}}) {
        std::vector<std::string> rows(30, std::string(40, '.'));
        rows[c.row][c.column] = '#';
        TestGame t;
        Game& g = *t;
        set_up_shots(g, c.x, c.y, c.facing, rows);
        press_fire(g, true);
        update_shots(g);
        if (c.draws == 0) {
            EXPECT_TRUE(back_is_blank(g)) << "freed before it is drawn";
        }
        for (int i = 0; i < 20 && g.shots[0].direction != 0; ++i) update_shots(g);
        EXPECT_EQ(g.shots[0].direction, 0) << c.column;
        EXPECT_EQ(g.shots[0].age, c.draws) << c.column;
    }
}

// Negative frame codes belong to the knock-down. The press is not used up: the gun stays armed.
TEST(Shots, NoShotWhileThePlayerIsDown) {
    TestGame t;
    Game& g = *t;
    set_up_shots(g, 100, 200, 0);
    g.player.frame = -1;
    press_fire(g, true);
    update_shots(g);
    EXPECT_EQ(g.shots[0].direction, 0);
    EXPECT_EQ(g.player.fire_armed, 1);
    EXPECT_TRUE(back_is_blank(g));
}

}  // namespace
