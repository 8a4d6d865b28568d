// From one stage to the next: the fade out, the stage start and the stage
// clear with its tally of the play clock.
#include <algorithm>

#include "audio/music.h"
#include "core/frame_pacer.h"
#include "core/game.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "objects/objects.h"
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
    game.fade_level = -260;
    apply_fade(game, -260);
    flip(game);
    if (game.music.available && game.sound_switch) play_stage_music(game);
    game.scene_step = 2;
    take_scene_change(game, scene_stage_start);
}

void begin_stage_clear(Game& game) {
    game.stage.number = static_cast<int16_t>(game.stage.number + 1);
    game.fade_level = 0;
    game.scene_counter = 0;
    game.skip_progress = 0;
    if (game.music.available) stop_music(game);
    if (game.stage.number > last_stage) {
        game.scene = scene_ending;
        return;
    }
    game.player.energy = static_cast<int16_t>(std::min(game.player.energy + stage_clear_energy, 100));
    game.scene_step = 1;
}

bool set_up_clear_picture(Game& game) {
    clear_primary(game);
    if (!draw_scene_picture(game, clear_picture, *game.map_surface)) return false;
    copy_picture_to_back(game);
    black_out_palette(game);
    flip(game);
    game.fade_level = -240;
    if (!load_scene_palette(game, clear_picture, 0, 228)) return false;
    if (!load_scene_palette(game, pattern_picture, 228, 16)) return false;
    game.scene_step = 3;
    return true;
}

// The label "clear" in four overlapping pieces 15 columns apart.
void reveal_label_piece(Game& game) {
    const int32_t c = game.scene_counter;
    copy_picture_to_back(game);
    stamp_pattern(game, 200 + c, Rect{161 + c, 0, 177 + c, 16});
    flip(game);
    game.scene_counter += 15;
    if (game.scene_counter >= 60) {
        game.scene_counter = 7;
        game.scene_step = 5;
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
        stamp_pattern(game, 440 - 16 * i, Rect{16 * d, 0, 16 * d + 16, 17});
    }
    flip(game);
    game.scene_counter -= 1;
    if (game.scene_counter < 0) {
        game.scene_counter = 0;
        game.scene_step = 6;
        wait_frame(game, 150);
    }
    wait_frame(game, game.frame_delay + 75u);
}
}  // namespace

bool fade_out_scene(Game& game) {
    if (game.scene_step == 0) {
        // Fade from the colours now on the screen.
        game.fade_level = 0;
        get_display_palette(game, game.master_palette.data());
        game.scene_step = 1;
    }
    if (fade_out_frame(game)) {
        game.scene_step = 0;
        game.scene = scene_stage_start;
    }
    return true;
}

bool stage_start_scene(Game& game) {
    switch (game.scene_step) {
    case 0:
        if (!load_stage(game)) return false;
        if (game.stage.number == last_stage) {
            game.scene = scene_boss_entrance;
        } else {
            game.scene_step = 1;
        }
        break;
    case 1:
        paint_first_frame(game);
        break;
    case 2:
        if (fade_in_frame(game)) {
            game.scene_step = 0;
            game.scene = scene_play;
        }
        break;
    }
    return true;
}

bool stage_clear_scene(Game& game) {
    switch (game.scene_step) {
    case 1:
        if (fade_out_frame(game)) game.scene_step = 2;
        break;
    case 2:
        return set_up_clear_picture(game);
    case 3:
        if (fade_in_frame(game)) game.scene_step = 4;
        break;
    case 4:
        reveal_label_piece(game);
        break;
    case 5:
        reveal_digit(game);
        break;
    case 6:
        game.scene_step = 0;
        game.scene_counter = 0;
        game.scene = scene_fade_out;
        break;
    default:
        // Step 0, and any step the stage clear does not have: a won stage
        // always begins at the start.
        begin_stage_clear(game);
        break;
    }
    return true;
}
