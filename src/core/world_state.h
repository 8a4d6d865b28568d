// The records of a stage in play: the stage, the camera, the player, the shot
// slots, the play clock and the constant size tables.
#pragma once

#include <cstdint>
#include <vector>

#include "pixels/surface.h"

// One 12-byte record of a stage file, kept in memory exactly as read.
struct ObjectRecord {
    int16_t x = 0;
    int16_t y = 0;
    int16_t type = 0;
    int16_t param = 0;
    int16_t life = 0;
    int16_t tick = 0;
};

struct StageHeader {
    int16_t backdrop_width = 0;
    int16_t backdrop_height = 0;
    int16_t backdrop_tiled = 0;
    int16_t inertia = 0;
    uint32_t fill_color = 0;
    int16_t width_tiles = 0;
    int16_t height_tiles = 0;
    int16_t start_x = 0;
    int16_t start_y = 0;
    uint8_t object_count = 0;
    uint8_t kills_to_clear = 0;
};

struct Stage {
    int16_t number = 0;
    int16_t width_tiles = 0;
    int16_t width_px = 0;
    int16_t height_px = 0;
    std::vector<uint8_t> tiles;          // empty when not allocated
    std::vector<ObjectRecord> objects;   // empty when not allocated
    uint8_t active_objects = 0;
    uint8_t kills_to_clear = 0;
    uint8_t inertia = 0;
    uint8_t corner_exit_taken = 0;
};

struct Camera {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Player {
    int16_t energy = 0;
    int32_t x = 0;
    int32_t y = 0;
    int16_t speed_x = 0;
    uint8_t facing = 0;
    int16_t held_direction = 0;
    int32_t frame = 0;
    int16_t frame_ticks = 0;
    int16_t posture = 0;
    int16_t speed_y = 0;
    uint8_t jump_armed = 0;
    int16_t invulnerable_ticks = 0;
    uint8_t blink_phase = 0;
    int16_t damage_bar = 0;
    int16_t hit_damage = 0;
    uint8_t fire_armed = 0;
};

struct Shot {
    int32_t direction = 0;  // 0 free, -1 left, +1 right
    int32_t x = 0;
    int32_t y = 0;
    int32_t age = 0;
    int32_t frame = 0;
};

enum Posture : int16_t { posture_upright = 0, posture_jumping = 1, posture_falling = 2, posture_down = 3 };

// Object types of the stage file.
constexpr int16_t object_type_fixed_hazard = 2;
constexpr int16_t object_type_boss = 9;
constexpr int16_t object_type_left_out = 100;
constexpr int object_type_count = 10;

constexpr int shot_slot_count = 3;
constexpr int play_clock_digits = 8;

// The size tables, as boxes at (0, 0): the player's body in each posture, a
// shot, and each object type (the stage loader sets the boss's, entry 9, for
// each stage).
constexpr Rect sized(int32_t width, int32_t height) { return Rect{0, 0, width, height}; }
constexpr Rect player_body_sizes[4] = {sized(17, 44), sized(17, 38), sized(17, 36), sized(40, 19)};
constexpr Rect shot_box_size = sized(23, 11);
constexpr Rect start_object_sizes[object_type_count] = {
    sized(28, 28), sized(28, 28), sized(32, 32), sized(32, 32), sized(32, 32),
    sized(19, 19), sized(13, 7),  sized(32, 23), sized(32, 23), sized(100, 100)};
