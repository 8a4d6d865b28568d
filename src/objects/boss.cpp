// PLACEHOLDER: replaced by the Part that owns this file.
#include "objects/boss.h"

void update_boss(Game&, int) {}
void boss_shot_hit(Game&, int) {}
