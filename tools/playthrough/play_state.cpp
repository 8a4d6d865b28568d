/*
 * Copies the state of play field by field between a Game and a snapshot, which restoring leaves
 * unchanged, so one snapshot can start many trials. The two functions mirror each other: a field
 * missing from either would carry over from one trial into the next. Whatever they don't name,
 * such as the key bindings and the platform pointer, stays as the game has it.
 */
#include "play_state.h"

#include <algorithm>

PlayState capture_play_state(const Game& game) {
    PlayState state;
    state.scene = game.scene;
    state.scene_step = game.scene_step;
    state.scene_counter = game.scene_counter;
    state.fade_level = game.fade_level;
    state.random_state = game.random_state;
    state.skip_progress = game.skip_progress;
    std::copy(std::begin(game.action_state), std::end(game.action_state), state.action_state.begin());
    std::copy(std::begin(game.input.keys), std::end(game.input.keys), state.last_keys.begin());
    state.stage = game.stage;
    state.camera = game.camera;
    state.player = game.player;
    std::copy(std::begin(game.shots), std::end(game.shots), state.shots.begin());
    std::copy(std::begin(game.play_clock), std::end(game.play_clock), state.play_clock.begin());
    std::copy(std::begin(game.object_size), std::end(game.object_size), state.object_size.begin());
    return state;
}

void restore_play_state(Game& game, const PlayState& state) {
    game.scene = state.scene;
    game.scene_step = state.scene_step;
    game.scene_counter = state.scene_counter;
    game.fade_level = state.fade_level;
    game.random_state = state.random_state;
    game.skip_progress = state.skip_progress;
    // The snapshot's array sets the length here, the game's array when capturing. std::copy checks
    // no bounds, so both must have the same size.
    std::copy(state.action_state.begin(), state.action_state.end(), game.action_state);
    std::copy(state.last_keys.begin(), state.last_keys.end(), game.input.keys);
    game.stage = state.stage;
    game.camera = state.camera;
    game.player = state.player;
    std::copy(state.shots.begin(), state.shots.end(), game.shots);
    std::copy(state.play_clock.begin(), state.play_clock.end(), game.play_clock);
    std::copy(state.object_size.begin(), state.object_size.end(), game.object_size);
}
