// The start of the boss stage: music, fade-in, and the boss growing into view
// while the player can already move but not shoot.
#include "audio/music.h"
#include "core/frame_pacer.h"
#include "core/game.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "scenes/scene_steps.h"
#include "scenes/scene_support.h"
#include "scenes/scenes.h"
#include "world/player.h"

namespace {
// At the last step, t = 50, the source square covers columns 32 to 132 and rows 0 to 100 of the
// sheet. A larger count would push its top above row 0.
constexpr int32_t growth_frames = 50;
constexpr int32_t boss_left = 490;
// Centre of the boss's cell in enm_sheet.
constexpr int32_t cell_centre_x = 82;
constexpr int32_t cell_centre_y = 50;

void paint_arena(Game& game) {
    // Clearing the actions first keeps held keys out of this update. The palette goes black before
    // the flip, so the painted frame stays hidden until the fade-in.
    release_actions(game);
    update_player(game);
    game.fade_level = fade_black;
    apply_fade(game, fade_black);
    flip(game);
    game.scene_step = boss_entrance_fade_in;
    take_scene_change(game, scene_boss_entrance);
}

void draw_player(Game& game) {
    const Player& p = game.player;
    blt_fast(*game.display.back, p.x - game.camera.left, p.y - game.camera.top, *game.plr_sheet,
             player_sprite_cell(p.frame, p.posture, p.facing), true);
}

void grow_boss(Game& game) {
    update_player(game);
    draw_player(game);
    const int32_t t = ++game.scene_counter;
    const int32_t w = game.object_size[object_type_boss].right;
    const int32_t h = game.object_size[object_type_boss].bottom;
    const Rect source{cell_centre_x - t, cell_centre_y - t, cell_centre_x + t, cell_centre_y + t};
    // The target is 2t wide around boss_left + w / 2, with its top fixed at 0. The division comes
    // first and drops its remainder: with h = 180, 300 / 50 gives 6, so the bottom climbs from 474
    // at t = 1 to 180 at t = 50.
    const Rect target{w / 2 - t + boss_left, 0, w / 2 + t + boss_left, 480 - (480 - h) / 50 * t};
    blt_stretch_keyed(*game.display.back, target, *game.enm_sheet, source);
    flip(game);
    // A scene change made by update_player must leave here, or the last growth frame would
    // overwrite it with scene_play.
    if (take_scene_change(game, scene_boss_entrance)) return;
    if (t >= growth_frames) {
        game.scene_counter = 0;
        game.scene_step = 0;  // play has no steps
        game.scene = scene_play;
    }
}
}  // namespace

bool boss_entrance_scene(Game& game) {
    switch (game.scene_step) {
    case boss_entrance_music:
        if (game.music.available && game.sound_switch) play_stage_music(game);
        game.scene_step = boss_entrance_paint_arena;
        break;
    case boss_entrance_paint_arena:
        paint_arena(game);
        break;
    case boss_entrance_fade_in:
        if (fade_in_frame(game)) game.scene_step = boss_entrance_grow_boss;
        break;
    case boss_entrance_grow_boss:
        grow_boss(game);
        break;
    }
    return true;
}
