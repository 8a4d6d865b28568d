// PLACEHOLDER: replaced by the Part that owns this file.
#include "world/shots.h"
void update_shots(Game&) {}
