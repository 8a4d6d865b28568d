// Stage files written by the tests, and a world set up in memory for the
// player and shot tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game.h"

// Every byte of a stage file, with sizes that the game accepts by default.
struct StageLayout {
    uint8_t reserved_head[4] = {};
    int16_t backdrop_width = 200;
    int16_t backdrop_height = 100;
    int16_t backdrop_tiled = 0;
    int16_t inertia = 0;
    uint32_t fill_color = 7;
    int16_t width_tiles = 20;
    int16_t height_tiles = 15;
    int16_t start_x = 64;
    int16_t start_y = 64;
    int object_count = -1;  // -1: the number of `objects`
    uint8_t kills_to_clear = 1;
    uint8_t reserved_tail[2] = {};
    std::vector<ObjectRecord> objects;
    std::vector<uint8_t> tiles;  // empty: all tiles empty
    std::vector<uint8_t> trailing;
};

std::vector<uint8_t> stage_file_bytes(const StageLayout& layout);

// Map bytes from rows of '.' (empty) and '#' (solid); any other character is
// stored as its own code.
std::vector<uint8_t> tiles_from_rows(const std::vector<std::string>& rows);

// A stage in memory without files: the map from rows, a
// 640 x 480 back buffer and a map surface of the map's size; the player stands
// reset at (x, y) as after a stage load.
void set_up_world(Game& game, const std::vector<std::string>& rows, bool inertia, int32_t x, int32_t y);

// The y at which an upright player stands on ground whose top tile row is `row`.
constexpr int32_t standing_y(int32_t row) { return row * 32 - 47; }
