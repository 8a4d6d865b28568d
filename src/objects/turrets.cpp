/*
 * Turrets and bullets work in pairs: a turret's life holds the index of its bullet's record, which
 * is reused for each shot. On the screen the turret counts tick past param, waits until that
 * bullet rests, then places it at its side and sets it flying. The bullet moves in its own turn
 * until it leaves the screen or meets a tile, and resting again makes it ready.
 */
#include "audio/sound.h"
#include "core/game.h"
#include "objects/families.h"
#include "objects/object_drawing.h"
#include "objects/object_types.h"
#include "world/tile_probe.h"

namespace {

constexpr int16_t bullet_speed = 10;
constexpr int32_t bullet_width = 13;
constexpr int32_t bullet_height = 7;
constexpr int32_t turret_width = 32;

bool bullet_ready(const Game& game, int32_t index) {
    const Stage& stage = game.stage;
    // A turret whose index names no active record goes on waiting and is still drawn.
    if (index < 0 || index >= stage.active_objects || static_cast<size_t>(index) >= stage.objects.size()) {
        return false;
    }
    const ObjectRecord& bullet = stage.objects[static_cast<size_t>(index)];
    return bullet.type == object_type_bullet && bullet.param == bullet_at_rest;
}

}  // namespace

void update_bullet(Game& game, ObjectRecord& bullet, bool visible) {
    if (!visible) {
        bullet.param = bullet_at_rest;
        return;
    }
    const Rect* cell = nullptr;
    int32_t lead_x = 0;
    if (bullet.param == bullet_flying_right) {
        bullet.x = wrap16(bullet.x + bullet.life);
        lead_x = bullet.x + bullet_width;
        cell = &bullet_right_cell;
    } else if (bullet.param == bullet_flying_left) {
        bullet.x = wrap16(bullet.x - bullet.life);
        lead_x = bullet.x;
        cell = &bullet_left_cell;
    } else {
        // At rest, or a flight state no turret writes: such a bullet would be
        // an unseen, unmoving danger, so it rests until its turret fires it.
        bullet.param = bullet_at_rest;
        return;
    }
    // Probes the top and bottom of the leading edge after the move, so a stopped bullet is not
    // drawn.
    if (tile_solid(game, lead_x, bullet.y + bullet_height) || tile_solid(game, lead_x, bullet.y)) {
        bullet.param = bullet_at_rest;
        return;
    }
    const Rect& size = game.object_size[object_type_bullet];
    draw_object_cell(game, bullet, game.enm_sheet.get(), *cell, size.right, size.bottom);
}

void update_turret(Game& game, int record_index, bool visible) {
    if (!visible) return;
    ObjectRecord& turret = game.stage.objects[static_cast<size_t>(record_index)];
    const bool fires_right = turret.type == object_type_turret_right;
    // With param 30, tick takes 31 turns to reach 31 and the shot comes on the 32nd at the
    // earliest.
    if (turret.tick <= turret.param) {
        turret.tick = wrap16(turret.tick + 1);
    } else if (bullet_ready(game, turret.life)) {
        ObjectRecord& bullet = game.stage.objects[static_cast<size_t>(turret.life)];
        bullet.x = wrap16(fires_right ? turret.x + turret_width : turret.x - bullet_width);
        bullet.y = turret.y;
        bullet.param = fires_right ? bullet_flying_right : bullet_flying_left;
        // A bullet's life is its speed; being nonzero, it also keeps take_turn from treating the
        // bullet as destroyed.
        bullet.life = bullet_speed;
        turret.tick = 0;
        play_effect_if_on(game, effect_tgun);
    }
    const Rect& size = game.object_size[turret.type];
    draw_object_cell(game, turret, game.enm_sheet.get(), fires_right ? turret_right_cell : turret_left_cell,
                     size.right, size.bottom);
}
