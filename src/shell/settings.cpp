// PLACEHOLDER: replaced by the Part that owns this file.
#include "shell/settings.h"

bool read_settings(Game&) { return false; }
bool write_settings(Game&) { return false; }
