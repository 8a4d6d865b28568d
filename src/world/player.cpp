/*
 * Moves the player by one tick, then centres the camera on the result and copies that part of the
 * map to the back buffer. The sign of the frame field picks the path: from 0 up, the held actions
 * steer and jump; below 0 the field is a code for being thrown or lying down, and input is
 * ignored. Both paths probe the tile map at single pixels and snap the body to the 32-pixel grid
 * on contact. The camera must follow the movement, or the view would trail by a tick.
 */
#include "world/player.h"

#include "audio/sound.h"
#include "core/game.h"
#include "input/input.h"
#include "world/tile_probe.h"

namespace {

constexpr int32_t screen_width = 640;
constexpr int32_t screen_height = 480;

// Body sizes that the probes are measured from.
constexpr int32_t upright_height = 44;
constexpr int32_t falling_height = 36;
constexpr int32_t down_width = 40;
constexpr int32_t down_height = 19;
constexpr int32_t down_probe_middle = 19;
// The probe pixel lies 3 rows below the box: the box stops 4 rows above ground.
constexpr int32_t ground_gap = 3;
constexpr int32_t ground_probe_right = 16;
constexpr int32_t wall_gap_left = 4;
// Where a player that dropped out of the map is left, above the map's bottom.
constexpr int32_t dropped_out_rise = 34;
constexpr int32_t thrown_dropped_out_rise = 25;

constexpr int16_t jump_speed = 20;
constexpr int16_t fall_start_speed = 2;
// Stays below the 32-pixel tile size, so a fall cannot step over a floor one tile thick between
// two probes.
constexpr int16_t fall_max_speed = 20;
constexpr int16_t vertical_step = 2;
constexpr int32_t throw_drift = 4;

constexpr int16_t held_left = 1;
constexpr int16_t held_right_normal = 2;
constexpr int16_t held_right_inertial = 0;
constexpr int16_t held_none = -1;

constexpr int32_t frame_jump = 5;
constexpr int32_t frame_fall = 6;
constexpr int32_t frame_walk_first = 1;
constexpr int32_t frame_walk_last = 4;
constexpr int16_t walk_frame_ticks = 3;

// Stored in Player.frame, so these codes have to be negative: update_player tells its two paths
// apart by the sign alone.
constexpr int32_t code_thrown_rising = -1;
constexpr int32_t code_thrown_falling = -2;
constexpr int32_t code_landed = -3;
constexpr int32_t code_last_lying = -10;
constexpr int32_t code_getting_up = -250;

// Speeds count in 1 / speed_divisor pixels. Top speed is 6 pixels a tick under both sets (6 / 1
// and 24 / 4), but from rest it takes 3 ticks against 8, and coasting to a stop takes 3 against
// 24.
struct RuleSet {
    int16_t step;
    int16_t limit;
    int16_t coast;
    int16_t right_code;
    int16_t speed_divisor;
};
constexpr RuleSet normal_rules = {2, 6, 2, held_right_normal, 1};
// Speeds in quarter pixels.
constexpr RuleSet inertial_rules = {3, 24, 1, held_right_inertial, 4};

bool held(const Game& game, Action action) { return game.action_state[action] != 0; }

int16_t to_i16(int32_t value) { return static_cast<int16_t>(value); }

void start_falling(Player& player) {
    player.posture = posture_falling;
    player.speed_y = fall_start_speed;
    player.frame = player.facing * 20 + frame_fall;
}

// With both keys held from rest the pushes cancel, and the right branch runs last, so the player
// ends up with facing 0.
void steer(Game& game, const RuleSet& rules) {
    Player& player = game.player;
    const bool left = held(game, action_left);
    const bool right = held(game, action_right);
    if (left) {
        // The limit is tested before the step, so a speed left uneven by coasting can pass it: -23
        // becomes -26 under inertia, which still moves 26 / 4 = 6 pixels.
        if (player.speed_x > -rules.limit) player.speed_x = to_i16(player.speed_x - rules.step);
        if (player.held_direction != held_left) {
            player.facing = 1;
            player.frame = 20 + frame_walk_first;
        }
        player.held_direction = held_left;
    }
    if (right) {
        if (player.speed_x < rules.limit) player.speed_x = to_i16(player.speed_x + rules.step);
        if (player.held_direction != rules.right_code) {
            player.facing = 0;
            player.frame = frame_walk_first;
        }
        player.held_direction = rules.right_code;
    }
    if (!left && !right) {
        if (player.speed_x > 0) {
            player.speed_x = to_i16(player.speed_x > rules.coast ? player.speed_x - rules.coast : 0);
        } else if (player.speed_x < 0) {
            player.speed_x = to_i16(player.speed_x < -rules.coast ? player.speed_x + rules.coast : 0);
        }
        player.frame_ticks = 0;
        player.held_direction = held_none;
        player.frame = player.facing * 20;
    }
}

void move_sideways(Game& game, const RuleSet& rules) {
    Player& player = game.player;
    const Rect& size = current_body_size(game);
    const int32_t w = size.right - size.left;
    const int32_t h = size.bottom - size.top;
    // The division drops the fraction and does not save it: a speed of 3 quarter pixels moves
    // nothing, 7 moves one pixel.
    player.x += player.speed_x / rules.speed_divisor;
    // The top and bottom rows of a body 44 high are 43 apart, enough for a 32-pixel tile to fit
    // between them, hence the middle row.
    const int32_t rows[] = {player.y, player.y + h - 1, player.y + h / 2};
    if (player.speed_x < 0) {
        if (player.x < 0) {
            player.x = 0;
            player.speed_x = 0;
        } else if (solid_at_any_row(game, player.x - wall_gap_left, rows)) {
            // Leaves the box 4 pixels clear of the wall: at x = 34 the probe is pixel 30, so x
            // grows by 32 - 30 to 36.
            player.x += 32 - (player.x - wall_gap_left) % 32;
            player.speed_x = 0;
        }
    } else if (player.speed_x > 0) {
        if (player.x + w > game.stage.width_px) {
            player.x = game.stage.width_px - w;
            player.speed_x = 0;
        } else if (solid_at_any_row(game, player.x + w - 1, rows)) {
            // Takes the right edge back to the tile border: an edge x + w of 70 loses 70 % 32 = 6
            // and ends at 64.
            player.x -= (player.x + w) % 32;
            player.speed_x = 0;
        }
    }
}

bool solid_under_feet(const Game& game, int32_t probe_y) {
    const Player& player = game.player;
    return tile_solid(game, player.x, probe_y) || tile_solid(game, player.x + ground_probe_right, probe_y);
}

// An unhindered jump with the key held rises 20 + 18 + ... + 2 = 110 pixels in ten ticks,
// beginning on the tick after the press, as the upright case only sets the speed.
void move_vertically(Game& game) {
    Player& player = game.player;
    const bool jump = held(game, action_jump);
    switch (player.posture) {
    case posture_upright:
        // The flag drops here and rises again in update_under_control once the key is up, so
        // holding the key gives a single jump.
        if (jump && player.jump_armed) {
            play_effect_if_on(game, effect_jump);
            player.posture = posture_jumping;
            player.speed_y = jump_speed;
            player.jump_armed = 0;
            player.frame = player.facing * 20 + frame_jump;
        } else if (!solid_under_feet(game, player.y + upright_height + ground_gap)) {
            start_falling(player);
        }
        break;
    case posture_jumping:
        player.y -= player.speed_y;
        // Here the probe is at the head. On contact the box moves to the row below the tile: y =
        // 50 becomes 50 + 32 - 18 = 64.
        if (solid_under_feet(game, player.y)) {
            player.y += 32 - player.y % 32;
            start_falling(player);
        } else if (!jump) {
            start_falling(player);
        } else {
            player.speed_y = to_i16(player.speed_y - vertical_step);
            if (player.speed_y <= 0) start_falling(player);
        }
        break;
    case posture_falling:
        player.y += player.speed_y;
        // Tested before the floor because tiles below the map read as empty, so no floor would end
        // the fall.
        if (player.y + falling_height + ground_gap >= game.stage.height_px) {
            game.scene = scene_game_over;
            player.y = game.stage.height_px - dropped_out_rise;
        } else if (solid_under_feet(game, player.y + falling_height + ground_gap)) {
            // The floor is found with the falling height, but the snap uses the upright one, so
            // the next upright probe meets the tile's first row. With a floor at 416, y = 380
            // loses 427 % 32 = 11 and rests at 369, and 369 + 47 = 416.
            player.y -= (player.y + upright_height + ground_gap) % 32;
            player.posture = posture_upright;
            player.frame_ticks = 0;
            // While a direction stays held, steer leaves the frame alone, and advance_walk_cycle
            // skips airborne frames, so the walk would stay stuck without this.
            player.frame = player.facing * 20 + frame_walk_first;
        } else if (player.speed_y < fall_max_speed) {
            player.speed_y = to_i16(player.speed_y + vertical_step);
        }
        break;
    default:
        break;
    }
}

void advance_walk_cycle(Player& player) {
    const int32_t base = player.facing * 20;
    if (player.frame == base || player.frame >= base + frame_jump) return;
    player.frame_ticks = to_i16(player.frame_ticks + 1);
    // Each walking picture lasts 4 ticks: the count goes 1, 2, 3 and moves on at 4.
    if (player.frame_ticks > walk_frame_ticks) {
        player.frame_ticks = 0;
        player.frame = player.frame + 1 > base + frame_walk_last ? base + frame_walk_first : player.frame + 1;
    }
}

void update_under_control(Game& game) {
    Player& player = game.player;
    const RuleSet& rules = game.stage.inertia ? inertial_rules : normal_rules;
    steer(game, rules);
    move_sideways(game, rules);
    move_vertically(game);
    if (!held(game, action_jump)) player.jump_armed = 1;
    if (player.invulnerable_ticks > 0) {
        player.invulnerable_ticks = to_i16(player.invulnerable_ticks - 1);
        if (player.invulnerable_ticks == 0) player.blink_phase = 0;
    }
    advance_walk_cycle(player);
}

// The lying body is 40 wide, more than a tile, so a tile could fit between the end probes; the
// middle one catches it.
bool solid_across_body(const Game& game, int32_t probe_y) {
    const Player& player = game.player;
    return tile_solid(game, player.x, probe_y) || tile_solid(game, player.x + down_width - 1, probe_y) ||
           tile_solid(game, player.x + down_probe_middle, probe_y);
}

// Thrown: the player drifts away from the way it faces.
void drift(Game& game) {
    Player& player = game.player;
    const int32_t rows[] = {player.y, player.y + down_height - 1};
    if (player.facing == 1) {
        player.x += throw_drift;
        if (player.x > game.stage.width_px - down_width) player.x = game.stage.width_px - down_width;
        if (solid_at_any_row(game, player.x + down_width - 1, rows)) player.x -= (player.x + down_width) % 32;
    } else {
        player.x -= throw_drift;
        if (player.x < 0) player.x = 0;
        if (solid_at_any_row(game, player.x - wall_gap_left, rows)) {
            player.x += 32 - (player.x - wall_gap_left) % 32;
        }
    }
}

void update_down(Game& game) {
    Player& player = game.player;
    if (player.frame == code_thrown_rising || player.frame == code_thrown_falling) drift(game);
    if (player.frame == code_thrown_rising) {
        player.y -= player.speed_y;
        if (solid_across_body(game, player.y)) {
            player.y += 32 - player.y % 32;
            // The common step below takes 2 off again, so the fall starts at 2, as it does after a
            // rise that has run out.
            player.speed_y = 4;
            player.frame = code_thrown_falling;
        }
        player.speed_y = to_i16(player.speed_y - vertical_step);
        if (player.speed_y <= 0) {
            player.speed_y = fall_start_speed;
            player.frame = code_thrown_falling;
        }
    } else if (player.frame == code_thrown_falling) {
        player.y += player.speed_y;
        if (player.y + down_height + ground_gap >= game.stage.height_px) {
            game.scene = scene_game_over;
            player.y = game.stage.height_px - thrown_dropped_out_rise;
        }
        if (solid_across_body(game, player.y + down_height + ground_gap)) {
            player.y -= (player.y + down_height + ground_gap) % 32;
            player.frame = code_landed;
        }
        if (player.speed_y < fall_max_speed) player.speed_y = to_i16(player.speed_y + vertical_step);
    } else {
        // Landing leaves -3, and the next ticks count -4, -5 down to -10; the eighth tick reaches
        // -11 and stores -250. From there each tick makes -251 and puts -250 back, so the code
        // holds and energy is tested again every time.
        player.frame -= 1;
        if (player.frame < code_last_lying) {
            player.frame = code_getting_up;
            if (player.energy == 0) game.scene = scene_game_over;
        }
    }
}

// Keeps the body's centre at the screen's centre except near the map's edges.
void place_camera(Game& game) {
    const Player& player = game.player;
    const Rect& size = current_body_size(game);
    Camera& camera = game.camera;
    camera.left = player.x + (size.right - size.left) / 2 - screen_width / 2;
    camera.top = player.y + (size.bottom - size.top) / 2 - screen_height / 2;
    if (camera.left < 0) camera.left = 0;
    // On a map narrower than the screen this would push left below 0; parse_stage_file rejects
    // such maps.
    if (camera.left > game.stage.width_px - screen_width) camera.left = game.stage.width_px - screen_width;
    if (camera.top < 0) camera.top = 0;
    if (camera.top > game.stage.height_px - screen_height) camera.top = game.stage.height_px - screen_height;
    camera.right = camera.left + screen_width;
    camera.bottom = camera.top + screen_height;
}

}  // namespace

// The range check guards the table index. The result refers into game itself, so it must not
// outlive it.
const Rect& current_body_size(const Game& game) {
    const int posture = game.player.posture;
    const bool known = posture >= int{posture_upright} && posture <= int{posture_down};
    return game.player_body_size[known ? posture : int{posture_upright}];
}

void update_player(Game& game) {
    Player& player = game.player;
    if (player.frame >= 0) {
        update_under_control(game);
    } else {
        update_down(game);
    }
    if (player.damage_bar > 0) player.damage_bar = to_i16(player.damage_bar - 1);
    place_camera(game);
    if (game.display.back && game.map_surface) {
        const Camera& camera = game.camera;
        // This fills the whole view, so anything put on the back buffer earlier is painted over;
        // sprites have to be drawn afterwards.
        blt_fast(*game.display.back, 0, 0, *game.map_surface,
                 {camera.left, camera.top, camera.right, camera.bottom}, false);
    }
}

// The player's sheet: a column of upright frames at the left (15 for each
// facing, one above the other), and beside it a block for each facing with
// the jumping, falling and lying-down cells one below the other.
namespace {
constexpr int32_t upright_column_width = 17;
constexpr int32_t upright_frames_per_facing = 15;
constexpr int32_t facing_block_height = 220;
constexpr int32_t block_left = 17;
constexpr Rect jumping_cell{block_left, 0, 34, 38};
constexpr Rect falling_cell{block_left, 38, 34, 74};
constexpr Rect lying_cell{block_left, 74, 57, 93};

Rect in_block(const Rect& cell, int32_t block_top) {
    return {cell.left, cell.top + block_top, cell.right, cell.bottom + block_top};
}
}  // namespace

Rect player_sprite_cell(int32_t frame, int16_t posture, uint8_t facing) {
    const int32_t block_top = facing * facing_block_height;
    if (frame < 0) return in_block(lying_cell, block_top);
    switch (posture) {
    case posture_upright: {
        // Frames for facing 1 start at 20, so subtracting 15 puts its standing picture in row 5;
        // frame 21 gives row 6, with its top at 264.
        const int32_t n = frame - facing * upright_frames_per_facing;
        return {0, upright_height * n, upright_column_width, upright_height * n + upright_height};
    }
    case posture_jumping:
        return in_block(jumping_cell, block_top);
    case posture_falling:
        return in_block(falling_cell, block_top);
    default:
        return in_block(lying_cell, block_top);
    }
}
