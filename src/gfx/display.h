// The display: a front (primary) surface shown through the 256-entry display
// palette, one back buffer, and off-screen surfaces.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "pixels/surface.h"
#include "platform/platform.h"

struct Game;

void open_display(Game& game, int32_t width, int32_t height, int32_t bits);
std::unique_ptr<Surface> create_surface(Game& game, int32_t width, int32_t height);
void fill_surface(Surface& surface, uint8_t index);
// A right edge of 0 means the whole surface.
void fill_surface(Surface& surface, uint8_t index, int32_t left, int32_t top, int32_t right,
                  int32_t bottom);
void set_sprite_key(Surface& surface);
// Shows the back buffer; front and back exchange their contents.
void flip(Game& game);
// SetEntries / GetEntries over all 256 entries from 0.
void set_display_palette(Game& game, const PaletteEntry* entries);
void get_display_palette(const Game& game, PaletteEntry* entries);
void close_display(Game& game);
