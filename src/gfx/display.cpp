// PLACEHOLDER: replaced by the Part that owns this file.
#include "gfx/display.h"

#include "shell/game.h"
void open_display(Game&, int32_t, int32_t, int32_t) {}
std::unique_ptr<Surface> create_surface(Game&, int32_t w, int32_t h) { return make_surface(w, h); }
void fill_surface(Surface&, uint8_t) {}
void fill_surface(Surface&, uint8_t, int32_t, int32_t, int32_t, int32_t) {}
void set_sprite_key(Surface& s) { s.has_color_key = true; }
void flip(Game&) {}
void set_display_palette(Game&, const PaletteEntry*) {}
void get_display_palette(const Game&, PaletteEntry*) {}
void close_display(Game&) {}
