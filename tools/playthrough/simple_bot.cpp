/*
 * Plays a stage repeatedly from one snapshot, choosing keys from a few tile probes near the
 * player, and keeps the best figures over the runs. It plays through try_call(), so the session's
 * recorded inputs stay untouched.
 */
#include "simple_bot.h"

#include <algorithm>

#include "world/tile_probe.h"

namespace {

constexpr int32_t body_width = 17;
constexpr int32_t look_ahead = 10;  // pixels in front of the body

bool wall_ahead(const Game& game) {
    // With the player at x 100 the probes are at x 127, near the top, middle and bottom of the
    // body.
    const int32_t x = game.player.x + body_width + look_ahead;
    const int32_t y = game.player.y;
    return tile_solid(game, x, y) || tile_solid(game, x, y + 22) || tile_solid(game, x, y + 43);
}

bool pit_edge_ahead(const Game& game) {
    const int32_t feet = game.player.y + 47;
    return !tile_solid(game, game.player.x + body_width + look_ahead, feet);
}

Keys bot_keys(const Game& game, int call) {
    Keys keys;
    keys.right = true;
    // Fire is down on even calls and up on odd ones, giving repeated presses instead of one long
    // hold.
    keys.fire = call % 2 == 0;
    const Player& player = game.player;
    const bool standing = player.posture == posture_upright && player.frame >= 0;
    // Holds jump through the rise for the full height; on the ground it presses
    // again only at a wall or an edge, one press per jump.
    keys.jump = player.posture == posture_jumping || (standing && player.jump_armed && (wall_ahead(game) || pit_edge_ahead(game)));
    return keys;
}

}  // namespace

BotOutcome run_simple_bot(Session& session, const PlayState& start, int runs, int most_calls) {
    BotOutcome outcome;
    Game& game = *session.game;
    for (int run = 0; run < runs; ++run) {
        restore_play_state(game, start);
        ++outcome.runs;
        // The wait is added to the limit, so it costs no playing time: with most_calls 600, run 3
        // idles for 3 calls and then plays up to 600.
        for (int call = 0; call < run + most_calls; ++call) {
            const Keys keys = call < run ? Keys{} : bot_keys(game, call);
            if (!try_call(session, keys) || game.scene != scene_play) break;
            outcome.farthest_x = std::max(outcome.farthest_x, game.player.x);
        }
        outcome.cleared += game.scene == scene_stage_clear;
        // kills_to_clear counts down: from 20 at the start to 5 at the end makes 15 kills.
        outcome.most_kills = std::max(outcome.most_kills, start.stage.kills_to_clear - game.stage.kills_to_clear);
    }
    return outcome;
}
