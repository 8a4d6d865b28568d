#include "core/frame_pacer.h"
#include "core/game.h"
#include "gfx/display.h"
#include "input/input.h"
#include "objects/objects.h"
#include "objects/status.h"
#include "scenes/scenes.h"
#include "world/player.h"
#include "world/shots.h"

namespace {

// The steps run in this order every play frame, so a later step's change of
// scene overrides an earlier one's: a stage cleared in the frame the player
// drops out of the map is cleared.
void play_frame(Game& game) {
    update_player(game);
    update_shots(game);
    update_objects(game);
    update_play_clock(game);
    draw_status(game);
    wait_frame(game, game.frame_delay);
    flip(game);
}

bool run_current_scene(Game& game) {
    switch (game.scene) {
        case scene_opening: return opening_scene(game);
        case scene_fade_out: return fade_out_scene(game);
        case scene_stage_start: return stage_start_scene(game);
        case scene_game_over: return game_over_scene(game);
        case scene_stage_clear: return stage_clear_scene(game);
        case scene_ending: return ending_scene(game);
        case scene_boss_entrance: return boss_entrance_scene(game);
        default: return true;  // no scene of that number: the frame only waits
    }
}

}  // namespace

bool run_scene(Game& game) {
    // A failing poll or scene stops the game at once, without the frame wait.
    if (!poll_input(game)) return false;
    // Read after the poll: the hidden skip takes effect in this same call.
    if (game.scene == scene_play) {
        play_frame(game);
        return true;
    }
    if (!run_current_scene(game)) return false;
    wait_frame(game, game.frame_delay);
    return true;
}
