// Single-pixel probes of the tile map, shared by the player and its shots.
#pragma once

#include <cstdint>

#include "core/game.h"

// True when the map byte of the tile holding (px, py) is not 0. Both divisions
// truncate toward zero, so x = -3 still lies in column 0; a tile outside the
// map is empty.
inline bool tile_solid(const Game& game, int32_t px, int32_t py) {
    const Stage& stage = game.stage;
    const int32_t column = px / 32;
    const int32_t row = py / 32;
    if (column < 0 || row < 0 || column >= stage.width_tiles || row >= stage.height_px / 32) return false;
    const size_t index = static_cast<size_t>(row) * stage.width_tiles + column;
    return index < stage.tiles.size() && stage.tiles[index] != 0;
}

template <size_t N>
bool solid_at_any_row(const Game& game, int32_t px, const int32_t (&rows)[N]) {
    for (int32_t py : rows) {
        if (tile_solid(game, px, py)) return true;
    }
    return false;
}
