/*
 * Gives each active record one turn a call, in index order: a live one acts and draws itself,
 * then, if it was on the screen when the turn began, is tested against the player and the shots. A
 * destroyed one shows at most its explosion. Records share the player's state during the walk, so
 * a hit is only marked in Player.frame and settled afterwards, when the player is drawn. The
 * corner exit comes last and sees the position left by that settling.
 */
#include "objects/objects.h"

#include <algorithm>

#include "audio/sound.h"
#include "core/game.h"
#include "objects/boss.h"
#include "objects/families.h"
#include "objects/object_drawing.h"
#include "objects/object_types.h"
#include "objects/player_hits.h"
#include "world/player.h"

namespace {

// The top-left corner of stage 5 leads to a larger boss.
constexpr int16_t corner_exit_stage = 5;
// y grows downwards, so the exit covers the heights from the top of the stage down to 128.
constexpr int32_t corner_exit_highest_y = 128;
// The lowest Player.frame that can still be hurt: thrown and falling.
constexpr int32_t frame_thrown_falling = -2;
// The player's box for contacts is shrunk by this on every side.
constexpr int32_t contact_margin = 2;

struct Box {
    int32_t x, y, width, height;
};

// The type indexes object_size unchecked: take_turn must have turned away types without an entry
// first.
Box object_box(const Game& game, const ObjectRecord& object) {
    const Rect& size = game.object_size[object.type];
    return {object.x, object.y, size.right, size.bottom};
}

// Boxes touch only when they overlap by at least one pixel.
bool overlaps(const Box& a, const Box& b) {
    // A box at x 0 with width 28 does not touch one at x 28, since 28 > 28 fails.
    return a.x < b.x + b.width && a.x + a.width > b.x && a.y < b.y + b.height && a.y + a.height > b.y;
}

bool visible_on_screen(const Game& game, const Box& box) {
    const Camera& camera = game.camera;
    return box.x + box.width > camera.left && box.x < camera.right && box.y + box.height > camera.top &&
           box.y < camera.bottom;
}

// Only reads tick; draw_kill_row is what advances it. Tick 3 shows rows 96 to 128 of the sheet.
void draw_explosion(Game& game, const ObjectRecord& object) {
    const int32_t top = object.tick * explosion_size;
    draw_object_cell(game, object, game.bmb_sheet.get(), Rect{0, top, explosion_size, top + explosion_size},
                     explosion_size, explosion_size);
}

// Turrets and the boss get the index instead of the record because they work with other records
// too.
void behave(Game& game, int index, bool visible) {
    ObjectRecord& object = game.stage.objects[static_cast<size_t>(index)];
    switch (object.type) {
        case object_type_patroller_across:
        case object_type_patroller_up_down:
        case object_type_hazard_across:
        case object_type_hazard_up_down:
            update_patrol(game, object, visible);
            break;
        case object_type_energy_item:
            draw_energy_item(game, object, visible);
            break;
        case object_type_bullet:
            update_bullet(game, object, visible);
            break;
        case object_type_turret_right:
        case object_type_turret_left:
            update_turret(game, index, visible);
            break;
        case object_type_boss:
            update_boss(game, index);
            break;
        default:
            // The fixed hazard is drawn into map_surface.
            break;
    }
}

// The frame limit lets in -1 and -2 of a throw but shuts out -250 (getting up) and -500 (a hit
// waiting). Halving takes hit_damage from 20 through 10, 5, 2 and 1 to 0, which ends the hurting
// until get_up restores 20.
bool player_can_be_hurt(const Player& player) {
    return player.hit_damage > 0 && player.invulnerable_ticks == 0 && player.frame >= frame_thrown_falling;
}

void touch_player(Game& game, ObjectRecord& object) {
    Player& player = game.player;
    const Rect& body = current_body_size(game);
    // An upright body of 17 x 44 is tested as 13 x 40.
    const Box player_box{player.x + contact_margin, player.y + contact_margin,
                         body.right - 2 * contact_margin, body.bottom - 2 * contact_margin};
    if (!overlaps(object_box(game, object), player_box)) return;
    // Comes before the hurt check, so a protected or thrown player still picks up items.
    if (object.type == object_type_energy_item) {
        collect_energy_item(game, object);
        return;
    }
    if (object.type == object_type_bullet && object.param == bullet_at_rest) return;
    if (!player_can_be_hurt(player)) return;
    play_effect_if_on(game, effect_hit);
    // Each further hit during one throw costs half the one before.
    if (player.frame < 0) player.hit_damage = static_cast<int16_t>(player.hit_damage / 2);
    // Below -2: nothing else can hurt the player in this walk.
    player.frame = frame_hit_waiting;
    // At rest the bullet can be fired again by its turret.
    if (object.type == object_type_bullet) object.param = bullet_at_rest;
}

// Every shot slot in order; an object destroyed by one shot still stops the next.
void touch_shots(Game& game, int index) {
    ObjectRecord& object = game.stage.objects[static_cast<size_t>(index)];
    for (Shot& shot : game.shots) {
        // Direction 0 marks a free shot slot.
        if (shot.direction == 0) continue;
        const Box shot_box{shot.x, shot.y, game.shot_size.right, game.shot_size.bottom};
        if (!overlaps(object_box(game, object), shot_box)) continue;
        switch (object.type) {
            case object_type_patroller_across:
            case object_type_patroller_up_down:
                play_effect_if_on(game, effect_bomb);
                object.life = 0;
                // A patroller counts its leg in tick, so the explosion needs it reset to start at
                // frame 0.
                object.tick = 0;
                break;
            case object_type_bullet:
                // This continues the shot loop and skips the freeing below: the shot flies on past
                // a resting bullet.
                if (object.param == bullet_at_rest) continue;
                play_effect_if_on(game, effect_ssai);
                object.param = bullet_at_rest;
                break;
            case object_type_boss:
                boss_shot_hit(game, index);
                break;
            // Hazards, items and turrets are unharmed but still use up the shot.
            default:
                break;
        }
        shot.direction = 0;
    }
}

void take_turn(Game& game, int index) {
    ObjectRecord& object = game.stage.objects[static_cast<size_t>(index)];
    if (!has_object_size(object.type)) return;
    // Decided once, before the object moves.
    const bool visible = visible_on_screen(game, object_box(game, object));
    if (object.life == 0) {
        if (object.tick < explosion_frames && visible) draw_explosion(game, object);
        return;
    }
    behave(game, index, visible);
    if (!visible) return;
    // Contacts use the position after the move, while visible dates from before it.
    touch_player(game, object);
    touch_shots(game, index);
}

void take_corner_exit(Game& game) {
    if (game.stage.number != corner_exit_stage || game.player.x != 0 || game.player.y > corner_exit_highest_y) {
        return;
    }
    play_effect_if_on(game, effect_get);
    game.stage.corner_exit_taken = 1;
    game.scene = scene_stage_clear;
}

}  // namespace

void update_objects(Game& game) {
    // An active count larger than the record list is cut to its size.
    const int count = static_cast<int>(std::min<size_t>(game.stage.active_objects, game.stage.objects.size()));
    for (int index = 0; index < count; ++index) take_turn(game, index);
    // Settling sets the frame to -1, which can be hurt again, so it must wait until the walk is
    // over.
    draw_and_settle_player(game);
    take_corner_exit(game);
}
