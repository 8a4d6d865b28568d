// The ending: three text lines, three pictures sliding in piece by piece and a
// last picture faded in and out, with the ending music; then the title.
#include "audio/music.h"
#include "audio/sound.h"
#include "core/frame_pacer.h"
#include "core/game.h"
#include "gfx/display.h"
#include "gfx/palette.h"
#include "scenes/scene_steps.h"
#include "scenes/scene_support.h"
#include "scenes/scenes.h"

namespace {
constexpr const char* text_picture = "gxp\\end0.gxp";
// Indexed by scene_step - ending_first_slide, so the order here is the order shown, and the table
// needs an entry for each step from ending_first_slide to ending_last_slide.
constexpr const char* slide_pictures[] = {"gxp\\end1.gxp", "gxp\\end2.gxp", "gxp\\end3.gxp"};
constexpr const char* last_picture = "gxp\\end4.gxp";
constexpr const char* ending_music = "gxm\\end.gxm";
// Eight strips of 60 rows cover the 480 rows of the right half exactly.
constexpr int32_t strips = 8;
constexpr int32_t strip_height = 60;
// Each text line of end0 is a band of the picture, shown at y 210.
constexpr int32_t text_line_height = 60;
constexpr int32_t text_line_y = 210;
constexpr uint8_t text_background_light = 254;
constexpr uint8_t text_background_dark = 0;
constexpr int32_t half_width = 320;

// Text line n (0 to 2) of end0, alone on the screen on a plain background.
void show_text_line(Game& game, int32_t line, uint8_t background) {
    // The band covers only rows 210 to 269, so the rest of the back buffer has to be filled first.
    fill_surface(*game.display.back, background);
    blt_fast(*game.display.back, 0, text_line_y, *game.map_surface,
             Rect{0, text_line_height * line, 640, text_line_height * (line + 1)}, false);
    flip(game);
}

void hold_text_line(Game& game) {
    // Shows the master palette unchanged, which ends the all-white or all-black display that the
    // preceding fade left behind.
    apply_fade(game, fade_none);
    wait_frame(game, 1000);
    wait_frame(game, 50);
}

// Loads end0 into map_surface, where the second and third lines still read it. Nothing may draw
// over that surface until load_first_slide replaces the picture.
bool show_first_line(Game& game) {
    game.scene_step = ending_second_line;
    game.fade_level = fade_none;
    game.skip_progress = 0;
    if (!draw_scene_picture(game, text_picture, *game.map_surface)) return false;
    show_text_line(game, 0, text_background_light);
    // The new colours reach only the master palette here. The screen is still white from the fade,
    // and the line appears when hold_text_line applies the palette.
    if (!load_scene_palette(game, text_picture, 0, 256)) return false;
    hold_text_line(game);
    return true;
}

bool show_second_line(Game& game) {
    game.scene_step = ending_third_line;
    game.fade_level = fade_none;
    show_text_line(game, 1, text_background_light);
    if (!load_scene_palette(game, text_picture, 0, 256)) return false;
    hold_text_line(game);
    return true;
}

void start_ending_music(Game& game) {
    // Without sound or music the ending runs silently. A failed load is not passed on either, so
    // it does not stop the scene.
    if (!game.sound.available || !game.music.available) return;
    if (load_music(game, ending_music)) play_loaded_music(game);
}

// Loads no palette: the master entries loaded for the second line still belong to the same
// picture.
void show_third_line(Game& game) {
    start_ending_music(game);
    game.scene_step = ending_to_first_slide;
    game.fade_level = fade_none;
    show_text_line(game, 2, text_background_dark);
    hold_text_line(game);
}

void clear_screen_surfaces(Game& game) {
    // The sliding left half paints only the columns that have arrived, so whatever is left on
    // these surfaces would show beside it.
    clear_primary(game);
    fill_surface(*game.display.back, 0);
}

bool load_slide(Game& game, const char* picture) {
    // The fade before a slide ends at black. The level has to return to 0 before apply_fade below
    // can show the new picture's colours.
    game.fade_level = fade_none;
    if (!draw_scene_picture(game, picture, *game.map_surface)) return false;
    if (!load_scene_palette(game, picture, 0, 256)) return false;
    apply_fade(game, fade_none);
    wait_frame(game, 50);
    return true;
}

bool load_first_slide(Game& game) {
    game.scene_step = ending_first_slide;
    game.slide_offset = 0;
    clear_screen_surfaces(game);
    return load_slide(game, slide_pictures[0]);
}

// The left half slides in from the left edge.
void slide_left_half(Game& game) {
    Surface& back = *game.display.back;
    game.slide_offset += 20;
    // The inner edge of the half leads: at offset 20, picture columns 300 to 319 land at x 0 to
    // 19. After 16 frames the offset is 320 and the whole half is in place. Setting scene_counter
    // to 1 then hands over to slide_strip.
    blt_fast(back, 0, 0, *game.map_surface, Rect{half_width - game.slide_offset, 0, half_width, 480}, false);
    flip(game);
    if (game.slide_offset >= half_width) {
        game.slide_offset = 0;
        game.scene_counter = 1;
    }
}

// Strip c - 1 of the right half slides in from the right edge, over the left
// half and the strips above it.
void slide_strip(Game& game) {
    Surface& back = *game.display.back;
    const Surface& picture = *game.map_surface;
    const int32_t c = game.scene_counter;
    game.slide_offset += 40;
    // The left half and the finished strips are drawn again in each frame, so the flipped image
    // does not depend on what the back buffer held.
    blt_fast(back, 0, 0, picture, Rect{0, 0, half_width, 480}, false);
    for (int32_t k = 1; k < c; ++k) {
        blt_fast(back, half_width, strip_height * (k - 1), picture,
                 Rect{half_width, strip_height * (k - 1), 640, strip_height * k}, false);
    }
    const int32_t top = strip_height * (c - 1);
    // With c = 3 and offset 80, picture columns 320 to 399 of rows 120 to 179 land at x 560 to
    // 639. At 40 columns a frame, a strip needs 8 frames.
    blt_fast(back, 640 - game.slide_offset, top, picture,
             Rect{half_width, top, half_width + game.slide_offset, top + strip_height}, false);
    flip(game);
    if (game.slide_offset >= half_width) {
        game.slide_offset = 0;
        game.scene_counter += 1;
        wait_frame(game, 100);
        // After the eighth strip the counter is 9. The full picture is held longer, and slide_show
        // turns to the fade-out on its next call.
        if (game.scene_counter > strips) wait_frame(game, 1000);
    }
}

bool fade_out_slide(Game& game) {
    if (!fade_step(game, -10, fade_black)) {
        // ending_scene returns slide_show's result directly and skips its own wait, so the fade
        // has to wait here.
        wait_frame(game, 50);
        return true;
    }
    game.scene_step += 1;  // the next slide, or after the last one ending_last_picture
    // A counter of 0 makes slide_show begin with the left half again. slide_offset is already 0,
    // reset when the last strip arrived.
    game.scene_counter = 0;
    clear_screen_surfaces(game);
    if (game.scene_step <= ending_last_slide) {
        // From step 4 the increment gives 5, and 5 - 4 picks slide_pictures[1].
        return load_slide(game, slide_pictures[game.scene_step - ending_first_slide]);
    }
    // The last picture goes straight to the screen while it is still black.
    if (!draw_scene_picture(game, last_picture, *game.display.back)) return false;
    if (!load_scene_palette(game, last_picture, 0, 256)) return false;
    // Neither fade_level nor the display palette has changed since the fade to black, so the flip
    // shows nothing yet. ending_last_picture raises the level from there.
    flip(game);
    wait_frame(game, 50);
    return true;
}

bool slide_show(Game& game) {
    if (game.scene_counter == 0) {
        slide_left_half(game);
    } else if (game.scene_counter <= strips) {
        slide_strip(game);
    } else {
        return fade_out_slide(game);
    }
    return true;
}
}  // namespace

bool ending_scene(Game& game) {
    switch (game.scene_step) {
    case ending_first_line:
        // From level 0, steps of 5 reach white after 52 calls. The step of 10 used for the second
        // line takes 26.
        if (fade_step(game, 5, fade_white)) return show_first_line(game);
        break;
    case ending_second_line:
        if (fade_step(game, 10, fade_white)) return show_second_line(game);
        break;
    case ending_third_line:
        if (fade_step(game, -10, fade_black)) {
            show_third_line(game);
            return true;
        }
        break;
    case ending_to_first_slide:
        if (fade_step(game, -10, fade_black)) return load_first_slide(game);
        break;
    case ending_first_slide:
    case ending_first_slide + 1:
    case ending_last_slide:
        // Returns past the wait at the end of the function, so the sliding frames are not slowed
        // by it.
        return slide_show(game);
    case ending_last_picture:
        if (fade_step(game, 10, fade_none)) {
            wait_frame(game, 1000);
            game.scene_step = ending_to_title;
        }
        break;
    case ending_to_title:
        if (fade_step(game, -10, fade_black)) {
            // Entering the title at opening_set_up resets the player's energy and the stage number
            // for a new game.
            game.scene = scene_opening;
            game.scene_step = opening_set_up;
            if (game.music.available) stop_music(game);
        }
        break;
    default:
        return true;
    }
    wait_frame(game, 50);
    return true;
}
