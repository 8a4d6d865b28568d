#include "objects/player_hits.h"

#include "core/game.h"
#include "world/player.h"

namespace {

constexpr int32_t frame_thrown_rising = -1;
constexpr int32_t frame_getting_up = -250;
constexpr int16_t throw_speed = 8;
// Down is 40 wide against 17 upright: a player facing right is laid behind
// where it stood, and getting up stands it in the middle of where it lay.
constexpr int32_t lie_down_shift = 23;
constexpr int32_t get_up_shift = 11;
// Upright is 44 high against 19 down: getting up keeps the feet in place.
constexpr int32_t get_up_rise = 25;
constexpr int16_t protection_frames = 60;
constexpr int16_t full_hit_damage = 20;

void draw_player(Game& game) {
    Player& player = game.player;
    if (player.invulnerable_ticks > 0) player.blink_phase ^= 1;
    if (player.blink_phase != 0 && player.invulnerable_ticks != 0) return;
    if (game.display.back == nullptr || game.plr_sheet == nullptr) return;
    // Every negative code, the waiting hit and the getting up included, shows
    // the player lying.
    const Rect cell = player_sprite_cell(player.frame, player.posture, player.facing);
    blt_fast(*game.display.back, player.x - game.camera.left, player.y - game.camera.top, *game.plr_sheet,
             cell, true);
}

void settle_hit(Player& player) {
    int32_t energy = player.energy - player.hit_damage;
    int32_t damage_bar = player.damage_bar + player.hit_damage;
    // The bar shows only the energy really lost.
    if (energy < 0) {
        damage_bar += energy;
        energy = 0;
    }
    player.energy = static_cast<int16_t>(energy);
    player.damage_bar = static_cast<int16_t>(damage_bar);
    player.frame = frame_thrown_rising;
    player.posture = posture_down;
    player.speed_y = throw_speed;
    if (player.facing == 0) player.x -= lie_down_shift;
}

void get_up(Player& player) {
    player.frame_ticks = 0;
    player.posture = posture_upright;
    player.held_direction = 0;
    player.speed_x = 0;
    player.invulnerable_ticks = protection_frames;
    player.frame = player.facing * 20;
    player.x += get_up_shift;
    player.y -= get_up_rise;
    player.hit_damage = full_hit_damage;
}

}  // namespace

void draw_and_settle_player(Game& game) {
    draw_player(game);
    if (game.player.frame == frame_hit_waiting) {
        settle_hit(game.player);
    } else if (game.player.frame == frame_getting_up) {
        get_up(game.player);
    }
}
