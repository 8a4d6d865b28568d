// PLACEHOLDER: replaced by the Part that owns this file.
#include "scenes/scenes.h"

bool fade_out_scene(Game&) { return true; }
bool stage_start_scene(Game&) { return true; }
bool stage_clear_scene(Game&) { return true; }
