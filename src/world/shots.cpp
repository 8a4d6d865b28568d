/*
 * Fires, moves, draws and retires the player's shots in a fixed set of slots, where direction 0
 * marks a free slot and -1 or 1 gives the way of flight. A new shot joins the same pass that moves
 * the older ones. Drawing uses the camera and back buffer that update_player fills, so that has to
 * run first in a tick.
 */
#include "world/shots.h"

#include "audio/sound.h"
#include "core/game.h"
#include "input/input.h"
#include "world/player.h"
#include "world/tile_probe.h"

namespace {

constexpr int32_t shot_speed = 10;
constexpr int32_t spawn_offset = 10;
constexpr int32_t shot_width = 23;
constexpr int32_t shot_height = 11;
constexpr int32_t first_cell = 3;
constexpr int32_t fading_age = 15;
constexpr int32_t sheet_column = 34;
constexpr int32_t left_cells_top = 220;

Shot* first_free_slot(Game& game) {
    for (Shot& shot : game.shots) {
        if (shot.direction == 0) return &shot;
    }
    return nullptr;
}

void fire(Game& game) {
    Player& player = game.player;
    Shot* shot = first_free_slot(game);
    // fire_armed is still set here, so a held key fires as soon as a slot comes free.
    if (shot == nullptr) return;
    if (player.facing == 1) {
        shot->direction = -1;
        // The 10-pixel overlap with the body is used up by the first move in the same update, so
        // the shot first appears right at the body's edge.
        shot->x = player.x - shot_width + spawn_offset;
    } else {
        const Rect& size = current_body_size(game);
        shot->direction = 1;
        shot->x = player.x + (size.right - size.left) - spawn_offset;
    }
    shot->y = player.y + spawn_offset;
    shot->frame = first_cell;
    shot->age = 0;
    player.fire_armed = 0;
    play_effect_if_on(game, effect_gun);
}

bool outside_view(const Shot& shot, const Camera& camera) {
    return shot.x < camera.left || shot.x + shot_width > camera.right || shot.y < camera.top ||
           shot.y + shot_height > camera.bottom;
}

// The probes lie one pixel past the shot's right and bottom edges.
bool meets_tile(const Game& game, const Shot& shot) {
    const int32_t lead_x = shot.direction < 0 ? shot.x : shot.x + shot_width;
    return tile_solid(game, lead_x, shot.y) || tile_solid(game, lead_x, shot.y + shot_height);
}

void draw(Game& game, const Shot& shot) {
    if (!game.display.back || !game.plr_sheet) return;
    const int32_t top = (shot.direction < 0 ? left_cells_top : 0) + shot_height * shot.frame;
    blt_fast(*game.display.back, shot.x - game.camera.left, shot.y - game.camera.top, *game.plr_sheet,
             {sheet_column, top, sheet_column + shot_width, top + shot_height}, true);
}

// The cell steps from 3 down to 0 and holds; from age 15 it steps back up,
// and the shot is gone once cell 3 has been shown again.
void age(Shot& shot) {
    // Drawing comes before ageing, so an unhindered shot shows cells 3, 2, 1, 0, holds 0, then 1,
    // 2, 3: 18 updates and 180 pixels in all.
    shot.age += 1;
    if (shot.age < fading_age) {
        if (shot.frame != 0) shot.frame -= 1;
    } else if (shot.frame == first_cell) {
        shot.direction = 0;
    } else {
        shot.frame += 1;
    }
}

}  // namespace

void update_shots(Game& game) {
    const bool fire_held = game.action_state[action_fire] != 0;
    if (fire_held && game.player.fire_armed && game.player.frame >= 0) fire(game);
    if (!fire_held) game.player.fire_armed = 1;

    for (Shot& shot : game.shots) {
        if (shot.direction == 0) continue;
        shot.x += shot_speed * shot.direction;
        if (outside_view(shot, game.camera) || meets_tile(game, shot)) {
            shot.direction = 0;
            continue;
        }
        draw(game, shot);
        age(shot);
    }
}
