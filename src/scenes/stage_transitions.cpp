// From one stage to the next: the fade out, the stage start and the stage
// clear with its tally of the play clock.
#include <algorithm>

#include "audio/music.h"
#include "core/frame_pacer.h"
#include "core/game.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "objects/objects.h"
#include "scenes/scene_steps.h"
#include "scenes/scene_support.h"
#include "scenes/scenes.h"
#include "world/player.h"
#include "world/stage_loader.h"

namespace {
constexpr const char* clear_picture = "gxp\\clear.gxp";
constexpr const char* pattern_picture = "gxp\\pat.gxp";
constexpr int16_t last_stage = 6;
constexpr int16_t stage_clear_energy = 20;
constexpr int32_t tally_y = 350;
// The label "clear" in the pattern sheet and where it lands, in four pieces
// 15 columns apart.
constexpr int32_t label_sheet_x = 161;
constexpr int32_t label_piece_width = 16;
constexpr int32_t label_piece_height = 16;
constexpr int32_t label_x = 200;
constexpr int32_t label_piece_step = 15;
constexpr int32_t label_width = 60;
// The digits 0-9 side by side in the pattern sheet; the clock's last digit
// lands at x 440 and each more significant one 16 pixels to its left.
constexpr int32_t digit_width = 16;
constexpr int32_t digit_height = 17;
constexpr int32_t last_digit_x = 440;
// The first digit revealed, the most significant the tally shows.
constexpr int32_t first_digit_revealed = 7;

// A pattern cell stamped into the back buffer and into map_surface, so that it
// stays for the tally's later frames.
void stamp_pattern(Game& game, int32_t x, const Rect& cell) {
    blt_fast(*game.display.back, x, tally_y, *game.pat_sheet, cell, true);
    blt_fast(*game.map_surface, x, tally_y, *game.pat_sheet, cell, true);
}

// The stage's first frame, painted with no input and shown black.
void paint_first_frame(Game& game) {
    release_actions(game);
    update_player(game);
    update_objects(game);
    game.fade_level = fade_black;
    apply_fade(game, fade_black);
    flip(game);
    if (game.music.available && game.sound_switch) play_stage_music(game);
    game.scene_step = stage_start_fade_in;
    take_scene_change(game, scene_stage_start);
}

void begin_stage_clear(Game& game) {
    game.stage.number = static_cast<int16_t>(game.stage.number + 1);
    game.fade_level = fade_none;
    game.scene_counter = 0;
    game.skip_progress = 0;
    if (game.music.available) stop_music(game);
    if (game.stage.number > last_stage) {
        game.scene = scene_ending;
        return;
    }
    game.player.energy = static_cast<int16_t>(std::min(game.player.energy + stage_clear_energy, 100));
    game.scene_step = stage_clear_fade_out;
}

bool set_up_clear_picture(Game& game) {
    clear_primary(game);
    if (!draw_scene_picture(game, clear_picture, *game.map_surface)) return false;
    copy_picture_to_back(game);
    black_out_palette(game);
    flip(game);
    game.fade_level = fade_near_black;
    if (!load_scene_palette(game, clear_picture, 0, 228)) return false;
    if (!load_scene_palette(game, pattern_picture, 228, 16)) return false;
    game.scene_step = stage_clear_fade_in;
    return true;
}

// The label "clear" in four overlapping pieces.
void reveal_label_piece(Game& game) {
    const int32_t c = game.scene_counter;
    copy_picture_to_back(game);
    stamp_pattern(game, label_x + c,
                  Rect{label_sheet_x + c, 0, label_sheet_x + label_piece_width + c, label_piece_height});
    flip(game);
    game.scene_counter += label_piece_step;
    if (game.scene_counter >= label_width) {
        game.scene_counter = first_digit_revealed;
        game.scene_step = stage_clear_reveal_digits;
        wait_frame(game, 100);
    }
    wait_frame(game, game.frame_delay + 75u);
}

// One digit of the play clock, most significant first.
void reveal_digit(Game& game) {
    const int32_t i = game.scene_counter;
    copy_picture_to_back(game);
    if (i >= 0 && i < play_clock_digits) {
        const int32_t d = game.play_clock[i];
        stamp_pattern(game, last_digit_x - digit_width * i, Rect{digit_width * d, 0, digit_width * (d + 1), digit_height});
    }
    flip(game);
    game.scene_counter -= 1;
    if (game.scene_counter < 0) {
        game.scene_counter = 0;
        game.scene_step = stage_clear_done;
        wait_frame(game, 150);
    }
    wait_frame(game, game.frame_delay + 75u);
}
}  // namespace

bool fade_out_scene(Game& game) {
    if (game.scene_step == fade_out_from_screen) {
        game.fade_level = fade_none;
        get_display_palette(game, game.master_palette.data());
        game.scene_step = fade_out_fading;
    }
    if (fade_out_frame(game)) {
        game.scene_step = stage_start_load;
        game.scene = scene_stage_start;
    }
    return true;
}

bool stage_start_scene(Game& game) {
    switch (game.scene_step) {
    case stage_start_load:
        if (!load_stage(game)) return false;
        if (game.stage.number == last_stage) {
            game.scene = scene_boss_entrance;  // at its first step, boss_entrance_music
        } else {
            game.scene_step = stage_start_paint_first_frame;
        }
        break;
    case stage_start_paint_first_frame:
        paint_first_frame(game);
        break;
    case stage_start_fade_in:
        if (fade_in_frame(game)) {
            game.scene_step = 0;  // play has no steps
            game.scene = scene_play;
        }
        break;
    }
    return true;
}

bool stage_clear_scene(Game& game) {
    switch (game.scene_step) {
    case stage_clear_fade_out:
        if (fade_out_frame(game)) game.scene_step = stage_clear_set_up_picture;
        break;
    case stage_clear_set_up_picture:
        return set_up_clear_picture(game);
    case stage_clear_fade_in:
        if (fade_in_frame(game)) game.scene_step = stage_clear_reveal_label;
        break;
    case stage_clear_reveal_label:
        reveal_label_piece(game);
        break;
    case stage_clear_reveal_digits:
        reveal_digit(game);
        break;
    case stage_clear_done:
        game.scene_step = fade_out_from_screen;
        game.scene_counter = 0;
        game.scene = scene_fade_out;
        break;
    default:
        // stage_clear_begin, and any step the stage clear does not have: a
        // won stage always begins at the start.
        begin_stage_clear(game);
        break;
    }
    return true;
}
