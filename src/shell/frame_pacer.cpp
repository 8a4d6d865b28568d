// PLACEHOLDER: replaced by the Part that owns this file.
#include "shell/frame_pacer.h"

void wait_frame(Game&, uint32_t) {}
