/*
 * Sets up a game for object and drawing tests, places things in it, and checks what was drawn and
 * which effects were played. The sheets carry a pattern computed from pixel position, so a drawn
 * cell can be compared with its source and a shift by a pixel shows up. Pattern values start at 1,
 * which leaves 0 to mean untouched background in the blank check. A test runs the setup first and
 * then replaces objects, camera or shots, as the setup overwrites the camera and player position.
 */
#include "gfx/display.h"
#include "support/objects_fixtures.h"

#include <algorithm>

namespace {

std::unique_ptr<Surface> patterned_sheet(int32_t width, int32_t height) {
    std::unique_ptr<Surface> sheet = make_surface(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) sheet->row(y)[x] = sheet_pattern(x, y);
    }
    set_sprite_key(*sheet);
    return sheet;
}

}  // namespace

// Values run from 1 to 250 for coordinates that are not negative. (0, 0) gives 1, (1, 0) gives 8
// and (0, 1) gives 14; distant pixels may repeat, as (13, 0) and (0, 7) both give 92.
uint8_t sheet_pattern(int32_t x, int32_t y) { return static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250); }

void set_up_object_game(Game& game) {
    const Rect bodies[4] = {{0, 0, 17, 44}, {0, 0, 17, 38}, {0, 0, 17, 36}, {0, 0, 40, 19}};
    std::copy(std::begin(bodies), std::end(bodies), game.player_body_size);
    game.shot_size = {0, 0, 23, 11};
    // Width and height by object type number; the order of the rows must follow the type numbers.
    const int32_t sizes[object_type_count][2] = {{28, 28}, {28, 28}, {32, 32}, {32, 32}, {32, 32},
                                                 {19, 19}, {13, 7},  {32, 23}, {32, 23}, {100, 100}};
    for (int type = 0; type < object_type_count; ++type) {
        game.object_size[type] = {0, 0, sizes[type][0], sizes[type][1]};
    }
    game.display.back = make_surface(640, 480);
    game.plr_sheet = patterned_sheet(57, 440);
    game.enm_sheet = patterned_sheet(132, 125);
    game.bmb_sheet = patterned_sheet(32, 320);
    game.pat_sheet = patterned_sheet(222, 71);

    game.stage.number = 0;
    game.stage.width_tiles = 40;
    // Tiles are 32 pixels square, so the map measures 1280 x 960, larger than the 640 x 480 camera
    // both ways.
    game.stage.width_px = 40 * 32;
    game.stage.height_px = 30 * 32;
    game.stage.tiles.assign(40 * 30, 0);
    game.scene = scene_play;
    place_camera(game, 0, 0);

    game.player.x = 400;
    game.player.y = 300;
    game.player.energy = 100;
    game.player.hit_damage = 20;
    game.sound.available = true;
    game.sound_switch = true;
}

// The right and bottom edges are exclusive, and an empty cell counts as shown. All pixels must
// match, so a clipped or partly covered sprite gives false. There is no bounds check: the cell and
// its place on the back buffer must lie inside their surfaces.
bool shows_cell(const Surface& back, int32_t x, int32_t y, const Surface& sheet, const Rect& cell) {
    for (int32_t row = cell.top; row < cell.bottom; ++row) {
        for (int32_t column = cell.left; column < cell.right; ++column) {
            if (back.row(y + row - cell.top)[x + column - cell.left] != sheet.row(row)[column]) return false;
        }
    }
    return true;
}

bool filled_with(const Surface& back, const Rect& area, uint8_t index) {
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            if (back.row(y)[x] != index) return false;
        }
    }
    return true;
}

bool blank(const Surface& back, const Rect& area) { return filled_with(back, area, 0); }

std::vector<Effect> effects_played(TestGame& test) {
    std::vector<Effect> played;
    // The log also holds other kinds of audio event, whose number is not an effect. It is read
    // from the start on each call, so counts include effects from earlier steps of the test.
    for (const AudioEvent& event : test.platform.headless_audio().events) {
        if (event.what == "effect") played.push_back(static_cast<Effect>(event.which));
    }
    return played;
}

int times_played(TestGame& test, Effect effect) {
    const std::vector<Effect> played = effects_played(test);
    return static_cast<int>(std::count(played.begin(), played.end(), effect));
}

ObjectRecord make_object(int16_t type, int16_t x, int16_t y, int16_t param, int16_t life, int16_t tick) {
    ObjectRecord object;
    object.x = x;
    object.y = y;
    object.type = type;
    object.param = param;
    object.life = life;
    object.tick = tick;
    return object;
}

void set_objects(Game& game, const std::vector<ObjectRecord>& objects) {
    game.stage.objects = objects;
    // The count is kept in eight bits, so a table may hold at most 255 objects.
    game.stage.active_objects = static_cast<uint8_t>(objects.size());
}

void place_camera(Game& game, int32_t left, int32_t top) {
    game.camera = {left, top, left + 640, top + 480};
}

void place_shot(Game& game, int slot, int32_t x, int32_t y) {
    // Just direction and position are set; the slot's other fields keep what they had, and the
    // slot must exist in the game's table.
    game.shots[slot].direction = 1;
    game.shots[slot].x = x;
    game.shots[slot].y = y;
}
