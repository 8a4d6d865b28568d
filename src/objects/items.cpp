/*
 * Draws the energy item while it is visible and, on contact, tops up the player and retires the
 * record through life and tick.
 */
#include <algorithm>

#include "audio/sound.h"
#include "core/game.h"
#include "objects/families.h"
#include "objects/object_drawing.h"
#include "objects/object_types.h"

namespace {

constexpr int32_t energy_per_item = 40;
constexpr int32_t energy_full = 100;

}  // namespace

void draw_energy_item(Game& game, const ObjectRecord& object, bool visible) {
    if (!visible) return;
    const Rect& size = game.object_size[object_type_energy_item];
    draw_object_cell(game, object, game.enm_sheet.get(), energy_item_cell, size.right, size.bottom);
}

void collect_energy_item(Game& game, ObjectRecord& item) {
    play_effect_if_on(game, effect_get);
    // At 75 energy the sum 115 is cut to 100.
    game.player.energy = static_cast<int16_t>(std::min(game.player.energy + energy_per_item, energy_full));
    // Gone without an explosion, and not counted as a kill.
    item.life = 0;
    // With life 0, a lower tick would read as a running explosion.
    item.tick = explosion_frames;
}
