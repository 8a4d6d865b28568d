// Stage files ("dat\stg%i.std") and the loading of a stage: the map drawn once
// into map_surface, the palette bands, and the world reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/world_state.h"

struct Game;

// The fixed layout of a stage file.
constexpr size_t stage_header_size = 28;
constexpr size_t object_record_size = 12;

// Map sizes the game can show: at least one screen, and small enough that the
// sizes in pixels fit 16 bits.
constexpr int16_t max_map_tiles = 1023;
constexpr int16_t screen_width_tiles = 20;
constexpr int16_t screen_height_tiles = 15;

// A stage file decoded in memory.
struct StageFile {
    StageHeader header;
    std::vector<ObjectRecord> objects;
    std::vector<uint8_t> tiles;
};

// False for a file shorter than its header, records or map, for a backdrop or
// map size that is not positive, a map larger than 1023 tiles either way or
// smaller than one screen; `reason` (when given) then tells which.
bool parse_stage_file(const uint8_t* data, size_t size, StageFile& stage_file,
                      std::string* reason = nullptr);

// Loads stage Stage.number. On failure prints one line with the path and the
// reason on standard error and returns false; the world is then partly replaced.
bool load_stage(Game& game);
