// PLACEHOLDER: replaced by the Part that owns this file.
#include "audio/music.h"

bool open_music(Game&) { return false; }
bool load_music(Game&, const char*) { return false; }
bool play_stage_music(Game&) { return false; }
bool play_loaded_music(Game&) { return false; }
void stop_music(Game&) {}
void close_music(Game&) {}
