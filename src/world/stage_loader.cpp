// PLACEHOLDER: replaced by the Part that owns this file.
#include "world/stage_loader.h"

bool parse_stage_file(const uint8_t*, size_t, StageFile&) { return false; }
bool load_stage(Game&) { return false; }
