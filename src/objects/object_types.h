// Object type codes, bullet flight states and the pictures of every type in
// enm_sheet, shared by the object walk and the families.
#pragma once

#include <cstdint>

#include "core/world_state.h"
#include "pixels/surface.h"

// The codes the stage loader does not name itself (2 and 9 are in world_state.h).
constexpr int16_t object_type_patroller_across = 0;
constexpr int16_t object_type_patroller_up_down = 1;
constexpr int16_t object_type_hazard_across = 3;
constexpr int16_t object_type_hazard_up_down = 4;
constexpr int16_t object_type_energy_item = 5;
constexpr int16_t object_type_bullet = 6;
constexpr int16_t object_type_turret_right = 7;
constexpr int16_t object_type_turret_left = 8;

// A bullet's ObjectRecord.param.
constexpr int16_t bullet_at_rest = 0;
constexpr int16_t bullet_flying_right = 1;
constexpr int16_t bullet_flying_left = 2;

// From this explosion frame on a destroyed object shows nothing.
constexpr int16_t explosion_frames = 10;
constexpr int32_t explosion_size = 32;

constexpr Rect patroller_cell{0, 0, 28, 28};
constexpr Rect hazard_cell{0, 28, 32, 60};
constexpr Rect energy_item_cell{0, 60, 19, 79};
constexpr Rect bullet_right_cell{19, 60, 32, 67};
constexpr Rect bullet_left_cell{19, 67, 32, 74};
constexpr Rect turret_right_cell{0, 79, 32, 102};
constexpr Rect turret_left_cell{0, 102, 32, 125};

// Only the types 0 to 9 have an entry in object_size; any other record is inert.
inline bool has_object_size(int16_t type) { return type >= 0 && type < object_type_count; }

// 16-bit fields wrap as the game expects, computed without signed overflow.
inline int16_t wrap16(int32_t value) { return static_cast<int16_t>(value); }
