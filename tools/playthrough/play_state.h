// Everything a play frame reads and changes, copied out of a Game and back,
// so that a search can try many inputs from the same moment. Surfaces are
// left alone: in play the map picture never changes and every frame paints
// the whole back buffer anew.
#pragma once

#include <array>
#include <cstdint>

#include "core/game.h"

struct PlayState {
    uint8_t scene = 0;
    int32_t scene_step = 0;
    int32_t scene_counter = 0;
    int32_t fade_level = 0;
    uint32_t random_state = 0;
    uint32_t skip_progress = 0;
    std::array<uint32_t, 8> action_state{};
    std::array<uint8_t, 256> last_keys{};
    Stage stage;
    Camera camera;
    Player player;
    std::array<Shot, shot_slot_count> shots{};
    std::array<uint8_t, play_clock_digits> play_clock{};
    std::array<Rect, object_type_count> object_size{};
};

PlayState capture_play_state(const Game& game);
void restore_play_state(Game& game, const PlayState& state);
