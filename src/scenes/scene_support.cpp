/*
 * Gives the scenes their common picture, palette and fade operations, working on the state in
 * Game. A fade moves fade_level and applies it to the display, while the master palette supplies
 * the colours, so a scene sets the starting level before its first fade frame.
 */
#include "scenes/scene_support.h"

#include "core/frame_pacer.h"
#include "core/game.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "gfx/picture.h"
#include "scenes/scene_steps.h"

bool draw_scene_picture(Game& game, const char* path, Surface& target) {
    return draw_picture_into(game, path, target, 0);
}

bool load_scene_palette(Game& game, const char* path, int first, int count) {
    return load_picture_palette(game, path, first, count);
}

void black_out_palette(Game& game) {
    game.master_palette.fill(PaletteEntry{});
    set_display_palette(game, game.master_palette.data());
}

void copy_picture_to_back(Game& game) {
    blt_fast(*game.display.back, 0, 0, *game.map_surface, Rect{0, 0, 640, 480}, false);
}

void clear_primary(Game& game) { fill_surface(*game.display.primary, 0); }

bool fade_step(Game& game, int32_t delta, int32_t target) {
    game.fade_level += delta;
    apply_fade(game, game.fade_level);
    // The sign of delta picks the comparison. The level is not clamped: -260 reaches 0 exactly
    // after 13 steps of 20, but other steps may pass the target.
    return delta > 0 ? game.fade_level >= target : game.fade_level <= target;
}

bool fade_in_frame(Game& game) {
    const bool complete = fade_step(game, 20, fade_none);
    wait_frame(game, 50);
    return complete;
}

bool fade_out_frame(Game& game) {
    const bool complete = fade_step(game, -20, fade_black);
    wait_frame(game, 50);
    return complete;
}

void release_actions(Game& game) {
    for (uint32_t& state : game.action_state) state = 0;
}

bool take_scene_change(Game& game, uint8_t own_scene) {
    if (game.scene == own_scene) return false;
    // Overwrites the step the caller has set, so callers use this after their own step change.
    game.scene_step = 0;
    game.scene_counter = 0;
    return true;
}
