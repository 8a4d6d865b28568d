// Losing a stage: the continue choice, unlimited continues, and giving up
// through the game-over picture back to the title.
#include "audio/music.h"
#include "audio/sound.h"
#include "core/frame_pacer.h"
#include "core/game.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "input/input.h"
#include "objects/objects.h"
#include "scenes/scene_support.h"
#include "scenes/scenes.h"
#include "world/player.h"
#include "world/stage_loader.h"

namespace {
constexpr const char* continue_picture = "gxp\\cnt.gxp";
constexpr const char* game_over_picture = "gxp\\gov.gxp";
constexpr int32_t choose_continue = 0;
constexpr int32_t choose_give_up = 1;
constexpr int16_t boss_stage = 6;

bool set_up_continue_picture(Game& game) {
    clear_primary(game);
    if (!draw_scene_picture(game, continue_picture, *game.map_surface)) return false;
    copy_picture_to_back(game);
    black_out_palette(game);
    flip(game);
    game.fade_level = -240;
    if (!load_scene_palette(game, continue_picture, 0, 256)) return false;
    game.continue_choice = choose_continue;
    game.scene_step = 4;
    fade_in_frame(game);
    return true;
}

// Left marks continue, right marks give up; both held run both, left first.
void choose(Game& game) {
    if (game.action_state[action_left]) {
        if (game.continue_choice != choose_continue) play_effect_if_on(game, effect_sel);
        game.continue_choice = choose_continue;
        copy_picture_to_back(game);
        flip(game);
    }
    if (game.action_state[action_right]) {
        if (game.continue_choice != choose_give_up) play_effect_if_on(game, effect_sel);
        game.continue_choice = choose_give_up;
        copy_picture_to_back(game);
        blt_fast(*game.display.back, 81, 290, *game.map_surface, Rect{0, 480, 472, 600}, false);
        flip(game);
    }
    if (game.action_state[action_fire]) {
        game.fade_level = 0;
        play_effect_if_on(game, effect_ok);
        game.scene_step = 6;
    }
}

// The same stage again from its beginning, with full energy.
bool restart_stage(Game& game) {
    if (!load_stage(game)) return false;
    game.player.energy = 100;
    if (game.stage.number == boss_stage) {
        // The boss entrance paints, fades in and brings the boss in again;
        // its music is still playing.
        game.scene = scene_boss_entrance;
        game.scene_step = 1;
        return true;
    }
    release_actions(game);
    update_player(game);
    update_objects(game);
    game.fade_level = -260;
    apply_fade(game, -260);
    flip(game);
    game.scene_step = 8;
    take_scene_change(game, scene_game_over);
    return true;
}

bool set_up_game_over_picture(Game& game) {
    if (game.music.available) stop_music(game);
    clear_primary(game);
    if (!draw_scene_picture(game, game_over_picture, *game.display.back)) return false;
    black_out_palette(game);
    flip(game);
    game.fade_level = -260;
    if (!load_scene_palette(game, game_over_picture, 0, 256)) return false;
    game.scene_step = 11;
    fade_in_frame(game);
    return true;
}
}  // namespace

bool game_over_scene(Game& game) {
    switch (game.scene_step) {
    case 0:
        game.scene_step = 2;
        game.skip_progress = 0;
        [[fallthrough]];
    case 2:
        if (fade_out_frame(game)) game.scene_step = 3;
        break;
    case 3:
        return set_up_continue_picture(game);
    case 4:
        if (fade_in_frame(game)) game.scene_step = 5;
        break;
    case 5:
        choose(game);
        break;
    case 6:
        if (fade_out_frame(game)) game.scene_step = game.continue_choice == choose_continue ? 7 : 10;
        break;
    case 7:
        return restart_stage(game);
    case 8:
        if (fade_in_frame(game)) {
            game.scene_step = 0;
            game.scene = scene_play;
        }
        break;
    case 10:
        return set_up_game_over_picture(game);
    case 11:
        if (fade_in_frame(game)) game.scene_step = 12;
        break;
    case 12:
        wait_frame(game, 1000);
        game.scene_step = 13;
        game.fade_level = 0;
        break;
    case 13:
        if (fade_out_frame(game)) {
            game.scene_step = 0;
            game.scene = scene_opening;
        }
        break;
    }
    return true;
}
