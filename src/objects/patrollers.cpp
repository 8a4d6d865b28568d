#include "core/game.h"
#include "objects/families.h"
#include "objects/object_drawing.h"
#include "objects/object_types.h"

void update_patrol(Game& game, ObjectRecord& object, bool visible) {
    const bool across =
        object.type == object_type_patroller_across || object.type == object_type_hazard_across;
    int16_t& coordinate = across ? object.x : object.y;
    coordinate = wrap16(coordinate + object.life);
    // The turn comes on equality alone: a counter past its leg runs on
    // through the whole 16-bit range first.
    object.tick = wrap16(object.tick + 1);
    if (object.tick == object.param) {
        object.tick = 0;
        object.life = wrap16(-object.life);
    }
    if (!visible) return;
    const bool patroller =
        object.type == object_type_patroller_across || object.type == object_type_patroller_up_down;
    const Rect& size = game.object_size[object.type];
    draw_object_cell(game, object, game.enm_sheet.get(), patroller ? patroller_cell : hazard_cell,
                     size.right, size.bottom);
}
