/*
 * Computes a full display palette from the master palette and a level, then passes it to
 * set_display_palette, which stores and shows it. Each call starts from the unchanged master, so
 * levels do not add up between calls and level 0 gives the master's colours back.
 */
#include "gfx/palette.h"

#include <algorithm>
#include <array>

#include "core/game.h"
#include "gfx/display.h"

namespace {

// Wide arithmetic: any i32 level works, far beyond the +-260 the scenes use.
uint8_t clamp_channel(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }

// Stage-picture entries that turn red in the flash.
constexpr int first_glowing_entry = 63;
constexpr int last_glowing_entry = 99;

}  // namespace

void apply_fade(Game& game, int32_t level) {
    std::array<PaletteEntry, 256> out;
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& master = game.master_palette[i];
        out[i] = {clamp_channel(int64_t{master.red} + level), clamp_channel(int64_t{master.green} + level),
                  clamp_channel(int64_t{master.blue} + level), 0};
    }
    set_display_palette(game, out.data());
}

void apply_flash(Game& game, int32_t level) {
    std::array<PaletteEntry, 256> out;
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& master = game.master_palette[i];
        const bool glowing = i >= first_glowing_entry && i <= last_glowing_entry;
        // At level 100 a master colour of 200, 120, 50 becomes 255, 20, 0 inside the glowing range
        // and 100, 20, 0 outside it.
        out[i] = {clamp_channel(glowing ? int64_t{master.red} + level : int64_t{master.red} - level),
                  clamp_channel(int64_t{master.green} - level), clamp_channel(int64_t{master.blue} - level), 0};
    }
    set_display_palette(game, out.data());
}
