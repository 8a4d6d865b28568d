/*
 * Keeps a front surface, a back surface and a 256-entry palette in the game's display record and
 * hands the front to the platform to show. A flip swaps the two surfaces and presents the new
 * front through the palette; a palette change shows the current front again in the new colours
 * without a flip. Flips do nothing until opening has fully succeeded.
 */
#include "gfx/display.h"

#include <algorithm>
#include <utility>

#include "core/game.h"

void open_display(Game& game, int32_t width, int32_t height, int32_t bits) {
    DisplayRecord& display = game.display;
    display.ready = false;
    if (!game.platform->open_screen(width, height)) return;
    // Set as soon as the screen is open, so that close_display still closes it when a surface
    // below could not be made.
    display.display = true;
    display.primary = make_surface(width, height);
    if (!display.primary) return;
    display.back = make_surface(width, height);
    if (!display.back) return;
    // At other depths the flag is not set here, and set_display_palette does nothing while it is
    // false.
    if (bits == 8) {
        display.palette = true;
        display.palette_entries.fill(PaletteEntry{});
    }
    fill_surface(*display.primary, 0);
    fill_surface(*display.back, 0);
    display.ready = true;
}

std::unique_ptr<Surface> create_surface(Game& game, int32_t width, int32_t height) {
    (void)game;  // every surface shares the one display palette kept in the display record
    return make_surface(width, height);
}

void fill_surface(Surface& surface, uint8_t index) { blt_fill(surface, index, nullptr); }

void fill_surface(Surface& surface, uint8_t index, int32_t left, int32_t top, int32_t right,
                  int32_t bottom) {
    if (right == 0) {
        blt_fill(surface, index, nullptr);
        return;
    }
    const Rect rect{left, top, right, bottom};
    blt_fill(surface, index, &rect);
}

void set_sprite_key(Surface& surface) { surface.has_color_key = true; }

void flip(Game& game) {
    DisplayRecord& display = game.display;
    if (!display.ready) return;
    // Only the pointers change places, so the back surface now holds the frame shown before, not a
    // copy of the new one.
    std::swap(display.primary, display.back);
    game.platform->present(display.primary->pixels.data(), display.primary->pitch,
                           display.palette_entries.data());
}

void set_display_palette(Game& game, const PaletteEntry* entries) {
    DisplayRecord& display = game.display;
    if (!display.palette) return;
    std::copy(entries, entries + 256, display.palette_entries.begin());
    if (!display.primary) return;
    game.platform->show_palette(display.primary->pixels.data(), display.primary->pitch,
                                display.palette_entries.data());
}

void get_display_palette(const Game& game, PaletteEntry* entries) {
    std::copy(game.display.palette_entries.begin(), game.display.palette_entries.end(), entries);
}

void close_display(Game& game) {
    DisplayRecord& display = game.display;
    display.palette = false;
    display.back.reset();
    display.primary.reset();
    if (display.display) game.platform->close_screen();
    display.display = false;
    display.ready = false;
}
