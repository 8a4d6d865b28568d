// PLACEHOLDER: replaced by the Part that owns this file.
#include "audio/sound.h"

const char* const effect_files[effect_count] = {"gxw\\gun.gxw", "gxw\\bomb.gxw", "gxw\\jump.gxw", "gxw\\hit.gxw", "gxw\\get.gxw", "gxw\\tgun.gxw", "gxw\\ssai.gxw", "gxw\\ok.gxw", "gxw\\sel.gxw", "gxw\\beem.gxw"};
void open_sound(Game&) {}
bool load_effect(Game&, const char*, int) { return false; }
void play_effect(Game&, Effect) {}
void play_effect_if_on(Game&, Effect) {}
void set_master_volume(Game&, int32_t) {}
void stop_effects(Game&) {}
void release_effects(Game&) {}
void close_sound(Game&) {}
