// PLACEHOLDER: replaced by the Part that owns this file.
#include "scenes/scenes.h"
bool game_over_scene(Game&) { return true; }
