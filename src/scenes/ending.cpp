// PLACEHOLDER: replaced by the Part that owns this file.
#include "scenes/scenes.h"

bool ending_scene(Game&) { return true; }
bool boss_entrance_scene(Game&) { return true; }
