// PLACEHOLDER: replaced by the Part that owns this file.
#include "scenes/scenes.h"
bool opening_scene(Game&) { return true; }
