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
#include "scenes/scene_steps.h"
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
// The give-up mark, kept in map_surface under the continue picture.
constexpr Rect give_up_mark_source{0, 480, 472, 600};
constexpr int32_t give_up_mark_x = 81;
constexpr int32_t give_up_mark_y = 290;

bool set_up_continue_picture(Game& game) {
    clear_primary(game);
    if (!draw_scene_picture(game, continue_picture, *game.map_surface)) return false;
    copy_picture_to_back(game);
    // The order matters: the palette is blacked out before the flip so the picture does not appear
    // in old colours, and before load_scene_palette because blacking out also wipes the master
    // entries.
    black_out_palette(game);
    flip(game);
    game.fade_level = fade_near_black;
    if (!load_scene_palette(game, continue_picture, 0, 256)) return false;
    game.continue_choice = choose_continue;
    game.scene_step = game_over_fade_in_continue;
    // Takes the first fade step in this same call, from -240 to -220. Eleven more calls in the
    // next step bring the level to 0.
    fade_in_frame(game);
    return true;
}

// Left marks continue, right marks give up; both held run both, left first.
void choose(Game& game) {
    if (game.action_state[action_left]) {
        // The sound is tied to a change of choice, so holding the key down does not repeat it.
        if (game.continue_choice != choose_continue) play_effect_if_on(game, effect_sel);
        game.continue_choice = choose_continue;
        copy_picture_to_back(game);
        flip(game);
    }
    if (game.action_state[action_right]) {
        if (game.continue_choice != choose_give_up) play_effect_if_on(game, effect_sel);
        game.continue_choice = choose_give_up;
        // Copies the plain picture first and lays the mark over it. The left branch removes the
        // mark by copying the picture alone.
        copy_picture_to_back(game);
        blt_fast(*game.display.back, give_up_mark_x, give_up_mark_y, *game.map_surface, give_up_mark_source, false);
        flip(game);
    }
    if (game.action_state[action_fire]) {
        // fade_out_frame counts down from the current level, so the fade has to start at full
        // colour.
        game.fade_level = fade_none;
        play_effect_if_on(game, effect_ok);
        game.scene_step = game_over_fade_out_continue;
    }
}

// The same stage again from its beginning, with full energy.
bool restart_stage(Game& game) {
    // A failed load returns false through game_over_scene, and run_scene passes it on to stop the
    // game.
    if (!load_stage(game)) return false;
    game.player.energy = 100;
    if (game.stage.number == boss_stage) {
        // The boss entrance paints, fades in and brings the boss in again;
        // its music is still playing.
        game.scene = scene_boss_entrance;
        game.scene_step = boss_entrance_paint_arena;
        return true;
    }
    // Paints one frame of the stage without player input. The display goes black before the flip,
    // so the frame becomes visible only through game_over_fade_in_stage.
    release_actions(game);
    update_player(game);
    update_objects(game);
    game.fade_level = fade_black;
    apply_fade(game, fade_black);
    flip(game);
    game.scene_step = game_over_fade_in_stage;
    // Comes after scene_step is set: if an update above changed the scene, the new scene must
    // start at step 0 and not at this scene's fade-in.
    take_scene_change(game, scene_game_over);
    return true;
}

bool set_up_game_over_picture(Game& game) {
    if (game.music.available) stop_music(game);
    clear_primary(game);
    // Goes straight to the back buffer, since this picture is flipped once and never redrawn. The
    // continue picture needs its copy in map_surface because each choice repaints it.
    if (!draw_scene_picture(game, game_over_picture, *game.display.back)) return false;
    black_out_palette(game);
    flip(game);
    // Starting at -260, the fade-in takes 13 steps of 20, the first of them in this call.
    game.fade_level = fade_black;
    if (!load_scene_palette(game, game_over_picture, 0, 256)) return false;
    game.scene_step = game_over_fade_in_picture;
    fade_in_frame(game);
    return true;
}
}  // namespace

bool game_over_scene(Game& game) {
    switch (game.scene_step) {
    case game_over_begin:
        // Moves on before falling through, so skip_progress is cleared once and the fade-out
        // starts in the same call.
        game.scene_step = game_over_fade_out_play;
        game.skip_progress = 0;
        [[fallthrough]];
    case game_over_fade_out_play:
        if (fade_out_frame(game)) game.scene_step = game_over_set_up_continue;
        break;
    case game_over_set_up_continue:
        return set_up_continue_picture(game);
    case game_over_fade_in_continue:
        if (fade_in_frame(game)) game.scene_step = game_over_choose;
        break;
    case game_over_choose:
        choose(game);
        break;
    case game_over_fade_out_continue:
        if (fade_out_frame(game)) {
            // Both choices share this fade-out. Only here does continue_choice decide between
            // reloading the stage and the game-over picture.
            game.scene_step =
                game.continue_choice == choose_continue ? game_over_restart_stage : game_over_set_up_picture;
        }
        break;
    case game_over_restart_stage:
        return restart_stage(game);
    case game_over_fade_in_stage:
        if (fade_in_frame(game)) {
            game.scene_step = 0;  // play has no steps
            game.scene = scene_play;
        }
        break;
    case game_over_set_up_picture:
        return set_up_game_over_picture(game);
    case game_over_fade_in_picture:
        if (fade_in_frame(game)) game.scene_step = game_over_hold_picture;
        break;
    case game_over_hold_picture:
        wait_frame(game, 1000);
        game.scene_step = game_over_fade_out_picture;
        // The fade-out starts from this level and reaches black after 13 frames.
        game.fade_level = fade_none;
        break;
    case game_over_fade_out_picture:
        if (fade_out_frame(game)) {
            game.scene_step = opening_set_up;
            game.scene = scene_opening;
        }
        break;
    }
    return true;
}
