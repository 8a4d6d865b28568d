// Every process-wide record of the game, gathered in one value so that a test
// can create a fresh game, run frames and look at the records.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/service_records.h"
#include "core/world_state.h"
#include "pixels/surface.h"
#include "platform/platform.h"

enum Scene : uint8_t {
    scene_opening = 0,
    scene_fade_out = 1,
    scene_stage_start = 2,
    scene_play = 3,
    scene_game_over = 4,
    scene_stage_clear = 5,
    scene_ending = 6,
    scene_boss_entrance = 7,
};

class PollTap;

struct Game {
    Platform* platform = nullptr;

    // Shell
    uint32_t frame_mark = 0;
    uint32_t random_state = 0;

    // Settings file
    std::string settings_file;     // when set, the file read and written instead of the game's own
    std::string settings_scratch;  // when set, the file written instead (it starts as a copy of the read one)
    uint8_t frame_delay = 10;
    bool sound_switch = true;
    uint32_t key_binding[8] = {};
    uint32_t joy_binding[8] = {};

    // Scene state
    uint8_t scene = scene_opening;
    int32_t scene_step = 0;
    int32_t scene_counter = 0;
    int32_t continue_choice = 0;  // the continue picture's cursor: 0 continue, 1 give up
    int32_t slide_offset = 0;     // pixels of the ending's sliding piece on the screen

    // Graphics
    DisplayRecord display;
    std::array<PaletteEntry, 256> master_palette{};
    int32_t fade_level = 0;

    // Input
    InputRecord input;
    uint32_t action_state[8] = {};
    uint32_t skip_progress = 0;
    PollTap* poll_tap = nullptr;  // a demo's recorder or player, see input/input.h

    // Audio
    SoundRecord sound;
    MusicRecord music;

    // World
    Stage stage;
    Camera camera;
    Player player;
    Shot shots[shot_slot_count];
    uint8_t play_clock[play_clock_digits] = {};
    Rect player_body_size[4] = {player_body_sizes[0], player_body_sizes[1], player_body_sizes[2],
                                player_body_sizes[3]};
    Rect shot_size = shot_box_size;
    Rect object_size[object_type_count] = {start_object_sizes[0], start_object_sizes[1], start_object_sizes[2],
                                           start_object_sizes[3], start_object_sizes[4], start_object_sizes[5],
                                           start_object_sizes[6], start_object_sizes[7], start_object_sizes[8],
                                           start_object_sizes[9]};

    // Surfaces
    std::unique_ptr<Surface> map_surface;
    std::unique_ptr<Surface> plr_sheet;
    std::unique_ptr<Surface> enm_sheet;
    std::unique_ptr<Surface> bmb_sheet;
    std::unique_ptr<Surface> pat_sheet;
    std::unique_ptr<Surface> stage_picture;
};

// Effects sound only when the device is ready and the player wants sound.
inline bool sound_on(const Game& game) { return game.sound.available && game.sound_switch; }
