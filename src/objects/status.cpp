// PLACEHOLDER: replaced by the Part that owns this file.
#include "objects/status.h"

void update_play_clock(Game&) {}
bool draw_status(Game&) { return true; }
