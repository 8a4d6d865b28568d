// PLACEHOLDER: replaced by the Part that owns this file.
#include "shell/random.h"

#include "shell/game.h"
void seed_random(Game& g, uint32_t s) { g.random_state = s; }
int32_t draw_random(Game&) { return 0; }
