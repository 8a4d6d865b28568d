// The steps of each scene (the values of scene_step) and the fade levels the
// scenes start and end their fades at. A scene may start another at one of its
// steps, so they are named here together.
#pragma once

#include <cstdint>

// fade_level: the display palette's offset from the master palette.
constexpr int32_t fade_none = 0;      // the master palette as it is
constexpr int32_t fade_black = -260;  // every colour black
constexpr int32_t fade_white = 260;   // every colour white
// One step of the usual fade above black: a picture set up at this level takes
// one step fewer to come in.
constexpr int32_t fade_near_black = -240;

enum OpeningStep : int32_t {
    opening_set_up = 0,
    opening_fade_in = 1,
    opening_title_without_block = 2,
    opening_title_with_block = 3,
};

enum FadeOutStep : int32_t {
    fade_out_from_screen = 0,  // the fade starts from the colours on the screen
    fade_out_fading = 1,
};

enum StageStartStep : int32_t {
    stage_start_load = 0,
    stage_start_paint_first_frame = 1,
    stage_start_fade_in = 2,
};

enum StageClearStep : int32_t {
    stage_clear_begin = 0,
    stage_clear_fade_out = 1,
    stage_clear_set_up_picture = 2,
    stage_clear_fade_in = 3,
    stage_clear_reveal_label = 4,
    stage_clear_reveal_digits = 5,
    stage_clear_done = 6,
};

enum GameOverStep : int32_t {
    game_over_begin = 0,
    game_over_fade_out_play = 2,
    game_over_set_up_continue = 3,
    game_over_fade_in_continue = 4,
    game_over_choose = 5,
    game_over_fade_out_continue = 6,
    game_over_restart_stage = 7,
    game_over_fade_in_stage = 8,
    game_over_set_up_picture = 10,
    game_over_fade_in_picture = 11,
    game_over_hold_picture = 12,
    game_over_fade_out_picture = 13,
};

enum EndingStep : int32_t {
    ending_first_line = 0,
    ending_second_line = 1,
    ending_third_line = 2,
    ending_to_first_slide = 3,
    ending_first_slide = 4,  // the three slides are steps 4, 5 and 6
    ending_last_slide = 6,
    ending_last_picture = 7,
    ending_to_title = 8,
};

enum BossEntranceStep : int32_t {
    boss_entrance_music = 0,
    boss_entrance_paint_arena = 1,
    boss_entrance_fade_in = 2,
    boss_entrance_grow_boss = 3,
};
