#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/world_state.h"

struct Game;

// A stage file decoded in memory.
struct StageFile {
    StageHeader header;
    std::vector<ObjectRecord> objects;
    std::vector<uint8_t> tiles;
};

// False for a file shorter than its header, records or map, or with a size
// that is not positive or too large.
bool parse_stage_file(const uint8_t* data, size_t size, StageFile& stage_file);

bool load_stage(Game& game);
