/*
 * Draws the strip at the bottom of the screen: the play clock, the player's energy and either the
 * kills still needed or, in stage 6, the boss's life. Drawing the kill row also changes the game:
 * it advances each running explosion, lowers kills_to_clear when one ends and can switch the scene
 * to stage clear. Calling draw_status twice in a frame would therefore run explosions at double
 * speed.
 */
#include "objects/status.h"

#include <algorithm>

#include "core/game.h"
#include "objects/object_types.h"

namespace {

constexpr int32_t digit_width = 16;
constexpr int32_t digit_height = 17;
// Digit 0 is the least one and stands rightmost; digit 1 is at 99, digit 2 at 83.
constexpr int32_t clock_least_digit_x = 115;
constexpr int32_t clock_y = 460;

constexpr Rect bar_frame_cell{0, 17, 106, 43};
constexpr Rect kill_icon_cell{0, 43, 28, 71};
constexpr uint8_t bar_color = 134;
constexpr uint8_t lost_energy_color = 131;

constexpr int32_t row_right = 640;
constexpr int32_t slot_width = 32;
constexpr int32_t explosion_y = 448;
constexpr int32_t kill_icon_inset = 2;
constexpr int32_t kill_icon_y = 450;

constexpr int32_t energy_frame_x = 147;
constexpr int32_t boss_icon_x = 490;
constexpr int32_t boss_icon_y = 451;
constexpr int32_t boss_frame_x = 527;
constexpr int32_t bar_frame_y = 452;
// A bar lies 3 pixels inside its frame and is at most 100 x 20.
constexpr int32_t bar_inset = 3;
constexpr int32_t bar_top = 455;
constexpr int32_t bar_bottom = 475;

constexpr int16_t boss_stage = 6;
constexpr int32_t boss_full_life = 30;
constexpr int32_t full_bar = 100;

void draw_cell(Game& game, int32_t x, int32_t y, const Surface* sheet, const Rect& cell, bool keyed) {
    if (game.display.back == nullptr || sheet == nullptr) return;
    blt_fast(*game.display.back, x, y, *sheet, cell, keyed);
}

// A bar of length 0 or less is an empty rectangle and draws nothing.
void draw_bar(Game& game, int32_t left, int32_t length, uint8_t color) {
    if (game.display.back == nullptr || length <= 0) return;
    const Rect bar{left, bar_top, left + length, bar_bottom};
    blt_fill(*game.display.back, color, &bar);
}

// Each explosion running takes the leftmost slot still free; its end counts a
// kill, and the last kill needed clears the stage.
void draw_kill_row(Game& game) {
    Stage& stage = game.stage;
    // A local copy that drops as soon as an explosion starts, while kills_to_clear drops only when
    // it ends. With 3 needed and one explosion running, the explosion is at x 544 and the icons at
    // 578 and 610.
    int32_t needed = stage.kills_to_clear;
    int32_t slot = needed;
    const size_t count = std::min<size_t>(stage.active_objects, stage.objects.size());
    for (size_t index = 0; index < count; ++index) {
        ObjectRecord& object = stage.objects[index];
        // There is no visibility test, so explosions off the screen also advance and count. A
        // collected item has tick 10 already and is passed over.
        if (object.life != 0 || object.tick >= explosion_frames) continue;
        const int32_t top = object.tick * explosion_size;
        draw_cell(game, row_right - slot_width * slot, explosion_y, game.bmb_sheet.get(),
                  Rect{0, top, explosion_size, top + explosion_size}, true);
        --slot;
        --needed;
        ++object.tick;
        // Reached once per object, because from tick 10 on the test above skips it.
        if (object.tick == explosion_frames) {
            --stage.kills_to_clear;
            if (stage.kills_to_clear == 0) game.scene = scene_stage_clear;
        }
    }
    for (int32_t s = needed; s >= 1; --s) {
        draw_cell(game, row_right + kill_icon_inset - slot_width * s, kill_icon_y, game.pat_sheet.get(),
                  kill_icon_cell, false);
    }
}

void draw_boss_bar(Game& game) {
    draw_cell(game, boss_icon_x, boss_icon_y, game.pat_sheet.get(), kill_icon_cell, false);
    draw_cell(game, boss_frame_x, bar_frame_y, game.pat_sheet.get(), bar_frame_cell, true);
    if (game.stage.objects.empty()) return;
    // The bar reads record 0, so the boss must be first in the list. Life 15 gives 15 * 100 / 30 =
    // 50 pixels.
    const int32_t life = game.stage.objects[0].life;
    draw_bar(game, boss_frame_x + bar_inset, life * full_bar / boss_full_life, bar_color);
}

}  // namespace

void update_play_clock(Game& game) {
    uint8_t* digits = game.play_clock;
    // A carry out of the last digit is dropped.
    for (int k = 0; k < play_clock_digits; ++k) {
        // Stops at the first digit that does not overflow: 9, 9, 1 becomes 0, 0, 2.
        if (++digits[k] < 10) break;
        digits[k] = 0;
    }
    for (int k = 0; k < play_clock_digits; ++k) {
        const int32_t left = digit_width * digits[k];
        draw_cell(game, clock_least_digit_x - digit_width * k, clock_y, game.pat_sheet.get(),
                  Rect{left, 0, left + digit_width, digit_height}, true);
    }
}

// Returns true on every path.
bool draw_status(Game& game) {
    if (game.stage.number != boss_stage) {
        draw_kill_row(game);
    } else {
        draw_boss_bar(game);
    }
    const Player& player = game.player;
    draw_cell(game, energy_frame_x, bar_frame_y, game.pat_sheet.get(), bar_frame_cell, true);
    const int32_t energy_left = energy_frame_x + bar_inset;
    draw_bar(game, energy_left, player.energy, bar_color);
    // Lost energy continues where the energy ends: 60 energy and 20 lost fill 150 to 210, then 210
    // to 230.
    if (player.damage_bar > 0) draw_bar(game, energy_left + player.energy, player.damage_bar, lost_energy_color);
    return true;
}
