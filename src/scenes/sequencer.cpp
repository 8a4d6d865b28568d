// PLACEHOLDER: replaced by the Part that owns this file.
#include "scenes/scenes.h"

bool run_scene(Game&) { return false; }
