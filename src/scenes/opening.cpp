// The title screen and the start of every new game.
#include "audio/sound.h"
#include "core/frame_pacer.h"
#include "core/game.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "input/input.h"
#include "scenes/scene_support.h"
#include "scenes/scenes.h"

namespace {
constexpr const char* title_picture = "gxp\\opn.gxp";

bool set_up_title(Game& game) {
    clear_primary(game);
    if (!draw_scene_picture(game, title_picture, *game.map_surface)) return false;
    copy_picture_to_back(game);
    black_out_palette(game);
    flip(game);
    if (!load_scene_palette(game, title_picture, 0, 256)) return false;
    game.player.energy = 100;
    game.stage.number = 0;
    game.stage.corner_exit_taken = 0;
    game.skip_progress = 0;
    game.fade_level = -260;
    game.scene_step = 1;
    return true;
}

// One title frame; the block below the title blinks in every other one.
void show_title(Game& game, bool with_block) {
    copy_picture_to_back(game);
    if (with_block) blt_fast(*game.display.back, 125, 353, *game.map_surface, Rect{0, 480, 366, 557}, false);
    flip(game);
    game.scene_step = with_block ? 2 : 3;
    if (game.action_state[action_fire]) {
        game.scene = scene_fade_out;
        game.scene_step = 0;
        play_effect_if_on(game, effect_ok);
    }
}
}  // namespace

bool opening_scene(Game& game) {
    switch (game.scene_step) {
    case 0:
        return set_up_title(game);
    case 1:
        if (fade_in_frame(game)) game.scene_step = 2;
        break;
    case 2:
        show_title(game, false);
        break;
    case 3:
        show_title(game, true);
        break;
    }
    return true;
}
