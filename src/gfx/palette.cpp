// PLACEHOLDER: replaced by the Part that owns this file.
#include "gfx/palette.h"

void apply_fade(Game&, int32_t) {}
void apply_flash(Game&, int32_t) {}
