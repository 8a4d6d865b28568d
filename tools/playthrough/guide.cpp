/*
 * Scores moments of play so that a search can rank them. For kills, make_guide lists the living
 * patrollers and gives each a table of costs to the places it can be shot from; for the corner it
 * makes a single table. judge then adds up energy, progress and the shortest remaining way, while
 * a boss stage skips the footings and is judged by position and beam bands. moment_key and
 * worth_firing read the current game state, with the guide telling them the goal.
 */
#include "guide.h"

#include <algorithm>

#include "world/tile_probe.h"

namespace {

constexpr int32_t cell = 8;
constexpr int32_t body_width = 17;
constexpr int32_t shot_reach = 180;
constexpr int16_t patroller_across = 0;
constexpr int16_t patroller_up_down = 1;
constexpr int16_t bullet = 6;
constexpr int16_t beam_phase = 16;
// Longer than any way over a stage's footings, shorter than the cost of no way at all.
constexpr int32_t far_away = 100000;

// No tile stops a shot along the row band between two x positions.
bool line_is_clear(const Game& game, int32_t y, int32_t from_x, int32_t to_x) {
    if (from_x > to_x) std::swap(from_x, to_x);
    // The rows y and y + 11 are the shot's top and bottom once the caller adds 10. Being less than
    // a tile apart, they catch whatever lies between.
    for (int32_t x = from_x; x <= to_x; x += cell) {
        if (tile_solid(game, x, y) || tile_solid(game, x, y + 11)) return false;
    }
    return true;
}

// Whether the player at (x, y), facing the target's patrol, shoots it.
bool in_firing_position(const Game& game, const ObjectRecord& target, int32_t x, int32_t y) {
    // The patrol is the stretch from here to param times life further on. At x = 200 with param -2
    // and life 30 it covers 140 to 228, its 28-pixel width included.
    const int32_t travel = target.param * target.life;
    int32_t left = target.x, right = target.x + 28, top = target.y, bottom = target.y + 28;
    if (target.type == patroller_across) {
        left = std::min<int32_t>(target.x, target.x + travel);
        right = std::max<int32_t>(target.x, target.x + travel) + 28;
    } else {
        top = std::min<int32_t>(target.y, target.y + travel);
        bottom = std::max<int32_t>(target.y, target.y + travel) + 28;
    }
    // The shot's rows, y + 10 to y + 21, cross the target's by 3 pixels or more.
    if (y + 21 <= top + 3 || y + 10 >= bottom - 3) return false;
    int32_t gap = 0;
    if (x + body_width <= left) {
        gap = left - (x + body_width);
    } else if (x >= right) {
        gap = x - right;
    } else {
        return false;
    }
    // The gap runs to the near end of the patrol and must be 16 to 120 pixels; the 60 pixels held
    // back let the shot reach on into the patrol.
    if (gap < 16 || gap > shot_reach - 60) return false;
    const int32_t far_x = x + body_width <= left ? left : right;
    return line_is_clear(game, y + 10, x + body_width / 2, far_x);
}

bool overlaps(int32_t a0, int32_t a1, int32_t b0, int32_t b1) { return a0 < b1 && b0 < a1; }

double judge_boss(const Game& game) {
    const ObjectRecord& boss = game.stage.objects[0];
    const Player& player = game.player;
    const Rect& size = game.object_size[9];
    const int32_t w = size.right, h = size.bottom;
    const int32_t body_h = game.player_body_size[player.posture].bottom;
    // A hit outweighs the three area penalties below together, 100000 at most.
    double score = (30.0 - boss.life) * 1e6 + player.energy * 400.0;

    // Line up the shot with the boss's rows, a little way off to one side.
    const int32_t shot_top = player.y + 10, shot_bottom = player.y + 21;
    const int32_t miss = std::max(0, boss.y + 6 - shot_bottom) + std::max(0, shot_top - (boss.y + h - 6));
    const int32_t gap = player.x + body_width <= boss.x ? boss.x - (player.x + body_width)
                        : player.x >= boss.x + w    ? player.x - (boss.x + w)
                                                    : 0;
    const bool facing_boss = (player.x + body_width <= boss.x) == (player.facing == 0);
    // A gap of 40 to 140 pixels costs nothing; touching costs 40 * 30 = 1200 and a gap of 160
    // costs 200.
    score -= miss * 20.0 + std::max(0, gap - 140) * 10.0 + std::max(0, 40 - gap) * 30.0;
    if (!facing_boss) score -= 300.0;

    // Keep out of the band that the beam is about to fill.
    int32_t band_top = 0, band_bottom = 0;
    // With h = 100 the low band is rows 350 to 450 and the high one 250 to 350; at beam_phase the
    // band follows the boss's own rows.
    if (boss.param == 14 || boss.param == 15) {
        band_top = 450 - h;
        band_bottom = 450;
    } else if (boss.param == 18 || boss.param == beam_phase) {
        band_top = boss.param == 18 ? 350 - h : boss.y;
        band_bottom = band_top + h;
    }
    if (band_bottom > band_top && overlaps(player.y + 2, player.y + body_h - 2, band_top, band_bottom)) {
        // Three times the weight of the high band's penalty below, so when both threaten, leaving
        // this one pays more.
        score -= 60000.0;
    }
    // During the charge either beam may come: the high band is worth avoiding too.
    if (boss.param == 15 && overlaps(player.y + 2, player.y + body_h - 2, 350 - h, 350)) score -= 20000.0;
    // And out of the boss's way.
    const int32_t margin = 24;
    if (overlaps(player.x, player.x + body_width, boss.x - margin, boss.x + w + margin) &&
        overlaps(player.y, player.y + body_h, boss.y - margin, boss.y + h + margin)) {
        score -= 20000.0;
    }
    return score;
}

}  // namespace

Guide make_guide(const Game& game, Goal goal) {
    Guide guide;
    guide.goal = goal;
    // A boss guide stays without footings and cost tables, so judge has to branch away before it
    // reads costs.
    if (goal == Goal::boss) return guide;
    guide.footings = make_footing_graph(game);
    if (goal == Goal::kills) {
        for (size_t i = 0; i < game.stage.active_objects; ++i) {
            const ObjectRecord& object = game.stage.objects[i];
            if ((object.type != patroller_across && object.type != patroller_up_down) || object.life == 0) continue;
            guide.targets.push_back(i);
            // Worked out from the patrol as it stands at this call and not renewed while the
            // target moves. targets and costs grow together, so one index serves both.
            guide.costs.push_back(costs_to(guide.footings, game, [&](int32_t x, int32_t y) {
                return in_firing_position(game, object, x, y);
            }));
        }
    } else {
        guide.costs.push_back(costs_to(guide.footings, game, [](int32_t x, int32_t y) { return x == 0 && y <= 128; }));
    }
    return guide;
}

int32_t progress(const Guide& guide, const Game& game) {
    if (guide.goal == Goal::boss) return 30 - game.stage.objects[0].life;
    int32_t destroyed = 0;
    for (size_t i : guide.targets) destroyed += game.stage.objects[i].life == 0;
    return destroyed;
}

double judge(const Guide& guide, const Game& game) {
    if (guide.goal == Goal::boss) return judge_boss(game);
    const Player& player = game.player;
    double score = player.energy * 30.0;
    if (guide.goal == Goal::corner_exit) {
        // The half point per pixel breaks ties towards the left edge; a step of way, worth 10,
        // outweighs the 4 points of its 8 pixels.
        return score - std::min(cost_at(guide.footings, guide.costs[0], game), far_away) * 10.0 - player.x * 0.5;
    }
    int32_t nearest = far_away;
    for (size_t t = 0; t < guide.targets.size(); ++t) {
        if (game.stage.objects[guide.targets[t]].life == 0) continue;
        nearest = std::min(nearest, cost_at(guide.footings, guide.costs[t], game));
    }
    // Two kills, 40 energy and 15 steps left score 2000000 + 1200 - 150 = 2001050. With far_away
    // as the cap, a missing way costs no more than one kill is worth.
    return score + progress(guide, game) * 1e6 - nearest * 10.0;
}

uint64_t moment_key(const Guide& guide, const Game& game) {
    const Player& player = game.player;
    // The fields take 43 bits in all, each masked or a single bit, so that an odd value cannot
    // spill into its neighbour. Positions fall into 4-pixel steps: x = 100 to 103 share a key.
    // Where the targets are is left out.
    uint64_t key = static_cast<uint64_t>(player.x / 4 & 0x3FF);
    key = key << 10 | static_cast<uint64_t>(player.y / 4 & 0x3FF);
    key = key << 3 | static_cast<uint64_t>(player.posture & 7);
    key = key << 1 | (player.frame < 0);
    key = key << 1 | (player.facing & 1);
    key = key << 7 | static_cast<uint64_t>(player.energy & 0x7F);
    // Adding 16 lifts leftward speeds to zero or more: -32 gives 0 and 32 gives 32.
    key = key << 6 | static_cast<uint64_t>((player.speed_x / 2 + 16) & 0x3F);
    key = key << 5 | static_cast<uint64_t>(progress(guide, game) & 0x1F);
    return key;
}

// Kills still needed once the explosions running now have ended.
int32_t kills_still_needed(const Game& game) {
    int32_t needed = game.stage.kills_to_clear;
    for (size_t i = 0; i < game.stage.active_objects; ++i) {
        needed -= game.stage.objects[i].life == 0 && game.stage.objects[i].tick < 10;
    }
    return needed;
}

bool worth_firing(const Guide& guide, const Game& game) {
    const Player& player = game.player;
    if (!player.fire_armed || player.frame < 0) return false;
    // On the way to the corner exit the last kill would clear the stage the other way.
    const bool patrollers_too = guide.goal != Goal::corner_exit || kills_still_needed(game) > 1;
    const int32_t shot_top = player.y + 10 - 4, shot_bottom = player.y + 21 + 4;
    // The two sides mirror each other: at x = 300 facing right covers 307 to 510, facing left 107
    // to 310.
    const int32_t near_x = player.facing == 0 ? player.x + body_width - 10 : player.x - 13 - shot_reach;
    const int32_t far_x = player.facing == 0 ? player.x + body_width + shot_reach + 13 : player.x + 10;
    for (size_t i = 0; i < game.stage.active_objects; ++i) {
        const ObjectRecord& object = game.stage.objects[i];
        const bool shootable = ((object.type == patroller_across || object.type == patroller_up_down) && object.life != 0 && patrollers_too) ||
                               (object.type == bullet && object.param != 0) ||
                               (object.type == 9 && object.param != beam_phase && object.life != 0);
        if (!shootable) continue;
        const Rect& size = game.object_size[object.type];
        if (overlaps(shot_top, shot_bottom, object.y, object.y + size.bottom) &&
            overlaps(near_x, far_x, object.x, object.x + size.right)) {
            return true;
        }
    }
    return false;
}
