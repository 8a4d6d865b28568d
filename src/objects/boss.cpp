/*
 * Runs the boss one phase step per call and then draws it. The phase is kept in param, and the
 * steps form loops: approach a random point, choose an attack, carry it out, and in the end choose
 * a new point. The object record after the boss's is scratch space, whose x holds the target point
 * at first and the saved width later. The current width is the boss's entry in game.object_size,
 * so squeezing and beaming change it there.
 */
#include "objects/boss.h"

#include <cstddef>

#include "audio/sound.h"
#include "core/game.h"
#include "core/random.h"
#include "gfx/display.h"
#include "gfx/palette.h"

namespace {
constexpr Rect boss_cell{32, 0, 132, 100};
constexpr int32_t screen_width = 640;
constexpr int32_t screen_height = 480;
// Has to equal beam in the enum below, counted from 0; a phase inserted before beam shifts that
// one and not this.
constexpr int16_t beam_phase = 16;
constexpr int32_t approach_frames = 50;
constexpr int32_t wall_width = 20;

enum Phase : int16_t {
    choose_point, approach, choose_attack, rise, sweep_top_right, sweep_top_left, drop,
    dash_bottom_right, dash_bottom_left, squeeze_right, spring_right, squeeze_left, spring_left,
    sweep_left, sink, charge, beam, discharge, rise_to_beam,
};

int16_t to16(int32_t value) { return static_cast<int16_t>(value); }

// A fresh random number above the threshold.
bool draw_above(Game& game, int32_t threshold) { return draw_random(game) > threshold; }

// A point for the boss's box to fit the screen. k is the single-precision
// value nearest 1/32767, just below it, and the product is taken exactly, so
// the largest draw stays one pixel short of the far edge.
int16_t random_coordinate(Game& game, int32_t room) {
    const float k = 1.0f / 32767;
    return to16(static_cast<int32_t>(static_cast<double>(draw_random(game)) * static_cast<double>(k) * room));
}

// Never steps past the target: from 95 towards 100 by 10 gives 100.
int16_t step_towards(int16_t from, int16_t to, int32_t step) {
    if (from < to) return to16(from + step < to ? from + step : to);
    if (from > to) return to16(from - step > to ? from - step : to);
    return from;
}

// Moves `coordinate` by `step` and stops it at `limit`, the edge it moves
// towards; true when it got there.
bool move_to_edge(int16_t& coordinate, int32_t step, int32_t limit) {
    // The sign of the step picks the side: x = 7 with step -10 and limit 0 goes to -3, is set to 0
    // and reports true. A coordinate already beyond the limit is put on it at once.
    coordinate = to16(coordinate + step);
    const bool reached = step > 0 ? coordinate >= limit : coordinate <= limit;
    if (reached) coordinate = to16(limit);
    return reached;
}

// The saved width is the boss's normal width, kept while it squeezes and beams.
struct BossTurn {
    // References, so a phase writes straight into the stage's records and the shared size; the
    // object list must not be resized while a turn is in use.
    Game& game;
    ObjectRecord& boss;
    ObjectRecord& work;
    int32_t& width;
    int32_t height;
};

void save_size(BossTurn& b) {
    b.work.x = to16(b.width);
    b.work.y = to16(b.height);
}

void step_phase(BossTurn& b) {
    ObjectRecord& boss = b.boss;
    ObjectRecord& work = b.work;
    Game& game = b.game;
    switch (boss.param) {
    case choose_point:
        work.x = random_coordinate(game, screen_width - b.width);
        work.y = random_coordinate(game, screen_height - b.height);
        boss.param = approach;
        [[fallthrough]];
    case approach:
        boss.tick = to16(boss.tick + 1);
        boss.x = step_towards(boss.x, work.x, 10);
        boss.y = step_towards(boss.y, work.y, 10);
        // At 10 pixels a call, 50 calls cover 500 on an axis. A point farther away is given up,
        // and the attack starts from where the boss is.
        if (boss.tick >= approach_frames || (boss.x == work.x && boss.y == work.y)) boss.param = choose_attack;
        break;
    case choose_attack:
        boss.tick = 0;
        // Each test draws a new number. If draws spread evenly over 0 to 32767, this rise has a
        // chance of 1/2, sweep_left 1/2 * 3/4 = 3/8, and the second rise and a new point 1/16
        // each.
        if (draw_above(game, 16383)) {
            boss.param = rise;
        } else if (draw_above(game, 8191)) {
            boss.param = sweep_left;
        } else if (draw_above(game, 16383)) {
            boss.param = rise;
        } else {
            boss.param = choose_point;
        }
        break;
    case rise:
        if (move_to_edge(boss.y, -10, 0)) boss.param = draw_above(game, 16383) ? sweep_top_right : sweep_top_left;
        break;
    case sweep_top_right:
        if (move_to_edge(boss.x, 10, screen_width - b.width)) boss.param = drop;
        break;
    case sweep_top_left:
        if (move_to_edge(boss.x, -10, 0)) boss.param = drop;
        break;
    case drop:
        if (move_to_edge(boss.y, 30, screen_height - b.height)) {
            // Dash away from the half of the screen the boss is in.
            boss.param = boss.x < screen_width / 2 ? dash_bottom_right : dash_bottom_left;
        }
        break;
    case dash_bottom_right:
        if (move_to_edge(boss.x, 30, screen_width - b.width)) {
            // The squeeze overwrites the width; this copy tells the spring where to stop.
            save_size(b);
            boss.param = draw_above(game, 10922) ? choose_point : squeeze_right;
        }
        break;
    case dash_bottom_left:
        if (move_to_edge(boss.x, -30, 0)) {
            save_size(b);
            boss.param = draw_above(game, 10922) ? choose_point : squeeze_left;
        }
        break;
    case squeeze_right:
        b.width -= 20;
        // x moves along with the width, so the right edge stays at 640. A width of 100 takes four
        // calls: 80, 60, 40, 20.
        boss.x = to16(boss.x + 20);
        if (b.width <= wall_width) {
            b.width = wall_width;
            boss.x = to16(screen_width - wall_width);
            boss.param = spring_right;
        }
        break;
    case spring_right:
        b.width += 20;
        boss.x = to16(boss.x - 20);
        if (b.width >= work.x) {
            b.width = work.x;
            boss.x = to16(screen_width - work.x);
            boss.param = dash_bottom_left;
        }
        break;
    case squeeze_left:
        // Against the left wall x stays 0, so the width alone changes.
        b.width -= 20;
        if (b.width <= wall_width) {
            b.width = wall_width;
            boss.param = spring_left;
        }
        break;
    case spring_left:
        b.width += 20;
        if (b.width >= work.x) {
            b.width = work.x;
            boss.param = dash_bottom_right;
        }
        break;
    case sweep_left:
        if (move_to_edge(boss.x, -10, 0)) boss.param = sink;
        break;
    case sink:
        if (move_to_edge(boss.y, 20, 450 - b.height)) boss.param = charge;
        break;
    case charge:
        work.tick = to16(work.tick + 1);
        // Climbs from 9 at tick 1 to 255 at tick 26, the call that leaves the phase.
        apply_flash(game, work.tick * 255 / 26);
        if (work.tick > 25) {
            work.tick = 0;
            work.x = to16(b.width);
            if (draw_above(game, 16383)) {
                boss.param = beam;
                play_effect_if_on(game, effect_beem);
            } else {
                boss.param = rise_to_beam;
            }
        }
        break;
    case beam:
        work.tick = to16(work.tick + 1);
        boss.x = 0;
        b.width = screen_width;
        if (work.tick > 100) {
            work.tick = 0;
            boss.param = discharge;
            // Put back before update_boss draws: the phase is no longer beam then, so draw_boss
            // takes the shared width and would stretch the boss across the screen.
            b.width = work.x;
        }
        break;
    case discharge:
        work.tick = to16(work.tick + 1);
        if (work.tick > 25) {
            apply_fade(game, 0);
            work.tick = 0;
            boss.param = choose_point;
        } else {
            // Falls from 245 at tick 1 to 0 at tick 25; the next call ends the phase.
            apply_flash(game, 255 - work.tick * 255 / 25);
        }
        break;
    case rise_to_beam:
        // The bottom edge goes from 450 to 350, which takes 20 calls. work.x must stay untouched
        // here, as the beam needs the width that charge saved in it.
        if (move_to_edge(boss.y, -5, 350 - b.height)) {
            boss.param = beam;
            play_effect_if_on(game, effect_beem);
        }
        break;
    default:
        break;
    }
}

void draw_boss(Game& game, const ObjectRecord& boss, int32_t width, int32_t height) {
    blt_stretch_keyed(*game.display.back, Rect{boss.x, boss.y, boss.x + width, boss.y + height}, *game.enm_sheet,
                      boss_cell);
}

// The beam spans the screen from the boss's saved width on and flickers
// between index 255 and 0; the boss keeps its saved width in the picture.
void draw_beam(Game& game, const ObjectRecord& boss, const ObjectRecord& work, int32_t height) {
    fill_surface(*game.display.back, work.tick % 2 == 0 ? 255 : 0, work.x, boss.y, screen_width, boss.y + height);
    // Drawn with the saved width, because the beam phase sets the shared one to 640.
    draw_boss(game, boss, work.x, height);
}
}  // namespace

void update_boss(Game& game, int record_index) {
    const size_t index = static_cast<size_t>(record_index);
    if (record_index < 0 || index >= game.stage.objects.size()) return;
    Rect& size = game.object_size[object_type_boss];
    const int32_t height = size.bottom;
    if (index + 1 >= game.stage.objects.size()) {
        // No record to work in: the boss stands where the stage put it.
        draw_boss(game, game.stage.objects[index], size.right, height);
        return;
    }
    BossTurn turn{game, game.stage.objects[index], game.stage.objects[index + 1], size.right, height};
    step_phase(turn);
    // Read after the step, so the call that starts the beam already shows it.
    if (turn.boss.param == beam_phase) {
        draw_beam(game, turn.boss, turn.work, height);
    } else {
        draw_boss(game, turn.boss, size.right, height);
    }
}

// Each call outside the beam phase costs one life, so charge, rise_to_beam and discharge leave the
// boss open to hits. A life of 1 drops to 0, and that same call switches the scene to the stage
// clear.
void boss_shot_hit(Game& game, int record_index) {
    const size_t index = static_cast<size_t>(record_index);
    if (record_index < 0 || index >= game.stage.objects.size()) return;
    ObjectRecord& boss = game.stage.objects[index];
    // The beam makes the boss immune.
    if (boss.param == beam_phase) return;
    play_effect_if_on(game, effect_hit);
    boss.life = to16(boss.life - 1);
    if (boss.life <= 0) {
        boss.life = 0;
        boss.tick = 10;
        game.scene = scene_stage_clear;
    }
}
