/*
 * Turns world into screen coordinates and trims the source cell by whatever hangs over a screen
 * edge, so the blit stays inside the back surface.
 */
#include "objects/object_drawing.h"

#include "core/game.h"

namespace {

constexpr int32_t screen_width = 640;
constexpr int32_t screen_height = 480;

}  // namespace

void draw_object_cell(Game& game, const ObjectRecord& object, const Surface* sheet, Rect cell,
                      int32_t width, int32_t height) {
    Surface* back = game.display.back.get();
    if (back == nullptr || sheet == nullptr) return;
    int32_t sx = object.x - game.camera.left;
    int32_t sy = object.y - game.camera.top;
    if (sx < 0) {
        // At sx -10 a cell from 0 to 32 becomes 10 to 32, drawn at 0.
        cell.left -= sx;
        sx = 0;
    }
    if (sy < 0) {
        cell.top -= sy;
        sy = 0;
    }
    // At sx 620 and width 32, 12 columns are cut.
    if (sx + width > screen_width) cell.right -= sx + width - screen_width;
    if (sy + height > screen_height) cell.bottom -= sy + height - screen_height;
    // An object wholly off the screen leaves an empty or inverted cell.
    if (cell.left >= cell.right || cell.top >= cell.bottom) return;
    blt_fast(*back, sx, sy, *sheet, cell, true);
}
