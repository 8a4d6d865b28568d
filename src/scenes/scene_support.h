// What several scenes share: their pictures and palettes, screen copies, fade
// steps, and how they treat a scene change made by the play steps they borrow.
#pragma once

#include <cstdint>

struct Game;
struct Surface;

// Draws a whole scene picture with band offset 0. On failure the picture
// loader has said why on stderr.
bool draw_scene_picture(Game& game, const char* path, Surface& target);
// Copies the picture's palette entries into the master palette, the same way.
bool load_scene_palette(Game& game, const char* path, int first, int count);

// All 256 master entries to black, and the display palette with them.
void black_out_palette(Game& game);
// The 640 x 480 at the top-left of map_surface to the back buffer at (0, 0).
void copy_picture_to_back(Game& game);
// Fills the primary surface with index 0.
void clear_primary(Game& game);

// Moves fade_level by `delta` and shows it; true when it has reached or passed
// `target`.
bool fade_step(Game& game, int32_t delta, int32_t target);
// One frame of the scenes' usual fade, 20 levels toward full colour (in) or
// black (out) and the rest of a 50 ms frame; true once the fade is complete.
bool fade_in_frame(Game& game);
bool fade_out_frame(Game& game);

// Releases all eight actions, so that a painted first frame ignores the player.
void release_actions(Game& game);

// For the frames that a scene paints with the player or object update: if they
// changed the scene, that change stands and starts at step 0, counter 0.
// Returns true when it did.
bool take_scene_change(Game& game, uint8_t own_scene);
