// The title screen and the start of every new game.
#include "audio/sound.h"
#include "core/frame_pacer.h"
#include "core/game.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "input/input.h"
#include "scenes/scene_steps.h"
#include "scenes/scene_support.h"
#include "scenes/scenes.h"

namespace {
constexpr const char* title_picture = "gxp\\opn.gxp";
// The block below the title, kept in map_surface under the picture.
constexpr Rect title_block_source{0, 480, 366, 557};
constexpr int32_t title_block_x = 125;
constexpr int32_t title_block_y = 353;

bool set_up_title(Game& game) {
    clear_primary(game);
    if (!draw_scene_picture(game, title_picture, *game.map_surface)) return false;
    copy_picture_to_back(game);
    // Black before the flip hides the picture until the fade-in, and black before the palette load
    // keeps the loaded master entries from being wiped.
    black_out_palette(game);
    flip(game);
    if (!load_scene_palette(game, title_picture, 0, 256)) return false;
    // The title is also reached from the ending and from giving up, so what the last game left
    // behind is reset here.
    game.player.energy = 100;
    game.stage.number = 0;
    game.stage.corner_exit_taken = 0;
    game.skip_progress = 0;
    game.fade_level = fade_black;
    game.scene_step = opening_fade_in;
    return true;
}

// One title frame; the block below the title blinks in every other one.
void show_title(Game& game, bool with_block) {
    copy_picture_to_back(game);
    if (with_block) blt_fast(*game.display.back, title_block_x, title_block_y, *game.map_surface, title_block_source, false);
    flip(game);
    // Each frame names the other kind as the next step, which makes the block blink. This has to
    // precede the fire check, whose scene and step must win.
    game.scene_step = with_block ? opening_title_without_block : opening_title_with_block;
    if (game.action_state[action_fire]) {
        game.scene = scene_fade_out;
        // This step takes the colours on the screen as the master palette and fades them out, then
        // starts the stage.
        game.scene_step = fade_out_from_screen;
        play_effect_if_on(game, effect_ok);
    }
}
}  // namespace

bool opening_scene(Game& game) {
    switch (game.scene_step) {
    case opening_set_up:
        return set_up_title(game);
    case opening_fade_in:
        if (fade_in_frame(game)) game.scene_step = opening_title_without_block;
        break;
    case opening_title_without_block:
        show_title(game, false);
        break;
    case opening_title_with_block:
        show_title(game, true);
        break;
    }
    return true;
}
