/*
 * Turns a numbered stage file into a playable world. The bytes are first decoded and checked in a
 * local copy, so a bad file leaves the game as it was. Then the map is painted once into
 * map_surface, in the order fill, backdrop, blocks, fixed hazards, so that play only has to copy a
 * window of it. Palette bands are loaded before the player, shots and counters are reset, because
 * a failed load returns early and should not get that far.
 */
#include "world/stage_loader.h"

#include <algorithm>

#include "core/game.h"
#include "core/game_file.h"
#include "core/paths.h"
#include "gfx/display.h"
#include "gfx/picture.h"
#include "pixels/surface.h"

namespace {

// Low byte first and signed: the bytes FF FF give 65535, which becomes -1. Joining single bytes
// also works at any alignment and on any host byte order.
int16_t read_i16(const uint8_t* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }

uint32_t read_u32(const uint8_t* at) {
    // Each byte is widened before its shift, because a plain byte would become a signed int and a
    // high bit moved up by 24 would land in the sign.
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Returns false so that a caller can report and leave in one statement; a null reason is allowed.
bool reject(std::string* reason, const char* text) {
    if (reason != nullptr) *reason = text;
    return false;
}

bool fail(const std::string& path, const std::string& reason) {
    report_file_failure(path, reason);
    return false;
}

// The block image is a tile plus an 8-pixel top and right side.
constexpr int32_t tile_px = 32;
constexpr int32_t block_overhang = 8;
constexpr Rect block_image = {0, 0, 40, 40};
constexpr Rect block_image_lower = {0, 8, 40, 40};
constexpr int32_t backdrop_left = 40;
constexpr Rect fixed_hazard_cell = {0, 28, 32, 60};
constexpr int32_t min_map_surface_height = 600;

void draw_backdrop(Game& game, const StageHeader& header) {
    Surface& map = *game.map_surface;
    const Surface& picture = *game.stage_picture;
    const int32_t w = header.backdrop_width;
    const int32_t h = header.backdrop_height;
    const int32_t map_w = game.stage.width_px;
    const int32_t map_h = game.stage.height_px;
    for (int32_t x = 0; x < map_w; x += w) {
        // The last copy is narrowed to the map's edge: on a map 768 wide, a backdrop 500 wide is
        // copied once in full and once with 268 columns.
        const int32_t copy_w = std::min(w, map_w - x);
        if (header.backdrop_tiled != 0) {
            for (int32_t y = 0; y < map_h; y += h) {
                const int32_t copy_h = std::min(h, map_h - y);
                blt_fast(map, x, y, picture, {backdrop_left, 0, backdrop_left + copy_w, copy_h}, false);
            }
        } else {
            // A strip taller than the map loses its top rows, so that its
            // bottom still sits on the map's bottom edge.
            const int32_t cut = std::max(0, h - map_h);
            // On a map 480 high, a strip of 200 rows starts at row 280, while one of 500 rows has
            // cut = 20 and starts at row 0.
            blt_fast(map, x, map_h - h + cut, picture, {backdrop_left, cut, backdrop_left + copy_w, h}, false);
        }
    }
}

// Later blocks cover earlier ones: each column bottom-up, so an upper block
// hides the top side of the block below it, and row 0 last of all.
void draw_blocks(Game& game, int32_t height_tiles) {
    Surface& map = *game.map_surface;
    const Surface& picture = *game.stage_picture;
    const int32_t width_tiles = game.stage.width_tiles;
    const std::vector<uint8_t>& tiles = game.stage.tiles;
    for (int32_t c = 0; c < width_tiles; ++c) {
        for (int32_t r = height_tiles - 1; r >= 1; --r) {
            if (tiles[static_cast<size_t>(r) * width_tiles + c] != 0) {
                // Starting 8 rows higher puts the lower left 32 x 32 of the image on the tile
                // itself, with the top and right sides over its neighbours.
                blt_fast(map, c * tile_px, r * tile_px - block_overhang, picture, block_image, true);
            }
        }
    }
    for (int32_t c = 0; c < width_tiles; ++c) {
        // Row 0 has no space above it on the surface, so the image is drawn without its top 8
        // rows.
        if (tiles[c] != 0) blt_fast(map, c * tile_px, 0, picture, block_image_lower, true);
    }
}

struct PaletteBand {
    const char* path;
    int first;
    int count;
};

// Energy and fire_armed are not touched, so they carry over from one stage to the next.
void reset_world(Game& game, const StageHeader& header) {
    Player& player = game.player;
    player.x = header.start_x;
    player.y = header.start_y;
    player.speed_x = 0;
    player.facing = 0;
    player.held_direction = 0;
    player.frame = 0;
    player.frame_ticks = 0;
    player.posture = posture_upright;
    player.speed_y = 0;
    player.jump_armed = 1;
    player.invulnerable_ticks = 0;
    player.blink_phase = 0;
    player.damage_bar = 0;
    player.hit_damage = 20;
    // Only the value 1 turns inertia on; other values count as off.
    game.stage.inertia = header.inertia == 1 ? 1 : 0;
    game.stage.active_objects = header.object_count;
    game.stage.kills_to_clear = header.kills_to_clear;
    std::fill(std::begin(game.play_clock), std::end(game.play_clock), uint8_t{0});
    for (Shot& shot : game.shots) {
        shot.direction = 0;
        shot.x = 0;
        shot.y = 0;
    }
}

}  // namespace

bool parse_stage_file(const uint8_t* data, size_t size, StageFile& stage_file, std::string* reason) {
    if (size < stage_header_size) return reject(reason, "file ends inside its header");
    StageHeader& header = stage_file.header;
    header.backdrop_width = read_i16(data + 4);
    header.backdrop_height = read_i16(data + 6);
    header.backdrop_tiled = read_i16(data + 8);
    header.inertia = read_i16(data + 10);
    header.fill_color = read_u32(data + 12);
    header.width_tiles = read_i16(data + 16);
    header.height_tiles = read_i16(data + 18);
    header.start_x = read_i16(data + 20);
    header.start_y = read_i16(data + 22);
    header.object_count = data[24];
    header.kills_to_clear = data[25];

    // A backdrop of negative size would never step across the map.
    if (header.backdrop_width <= 0 || header.backdrop_height <= 0) {
        return reject(reason, "backdrop size is not positive");
    }
    if (header.width_tiles <= 0 || header.height_tiles <= 0 || header.width_tiles > max_map_tiles ||
        header.height_tiles > max_map_tiles) {
        return reject(reason, "map size in tiles is not between 1 and 1023");
    }
    if (header.width_tiles < screen_width_tiles || header.height_tiles < screen_height_tiles) {
        return reject(reason, "stage is smaller than one screen (20 x 15 tiles)");
    }

    // The count is a single byte, so this is at most 28 + 12 * 255 = 3088 and cannot overflow.
    const size_t records_end = stage_header_size + object_record_size * header.object_count;
    if (size < records_end) return reject(reason, "file ends inside its object records");
    const size_t tile_count = static_cast<size_t>(header.width_tiles) * header.height_tiles;
    // Subtracting is sound only after the check above: with size below records_end the unsigned
    // result would wrap to a huge number.
    if (size - records_end < tile_count) return reject(reason, "file ends inside its tile map");

    stage_file.objects.resize(header.object_count);
    for (size_t i = 0; i < header.object_count; ++i) {
        const uint8_t* at = data + stage_header_size + object_record_size * i;
        ObjectRecord& record = stage_file.objects[i];
        record.x = read_i16(at);
        record.y = read_i16(at + 2);
        record.type = read_i16(at + 4);
        record.param = read_i16(at + 6);
        record.life = read_i16(at + 8);
        record.tick = read_i16(at + 10);
    }
    // One byte per tile, row by row from the top. Bytes after the map are ignored.
    stage_file.tiles.assign(data + records_end, data + records_end + tile_count);
    return true;
}

bool load_stage(Game& game) {
    Stage& stage = game.stage;
    const std::string stage_path = numbered_path("dat\\stg%i.std", stage.number);
    const std::string stage_host_path = host_path(stage_path.c_str());

    std::vector<uint8_t> bytes;
    std::string reason;
    if (!read_game_file(stage_host_path, bytes, reason)) return fail(stage_host_path, reason);
    StageFile file;
    if (!parse_stage_file(bytes.data(), bytes.size(), file, &reason)) return fail(stage_host_path, reason);
    const StageHeader& header = file.header;

    // The 1023-tile limit keeps this in range: 1023 * 32 = 32736 fits 16 bits, 1024 * 32 = 32768
    // would not.
    stage.width_px = static_cast<int16_t>(header.width_tiles * tile_px);
    stage.height_px = static_cast<int16_t>(header.height_tiles * tile_px);
    // Only the two vectors are moved out of file, so the header reference above stays good for the
    // rest of the function.
    stage.objects = std::move(file.objects);
    stage.tiles = std::move(file.tiles);

    const std::string picture_path = numbered_path("gxp\\stg%i.gxp", stage.number);
    game.stage_picture.reset();
    game.stage_picture = load_picture(game, picture_path.c_str(), 0);
    if (!game.stage_picture) return false;  // the picture loader has said why

    game.map_surface.reset();
    // The extra 8 columns take the right side of blocks in the last column.
    game.map_surface = create_surface(game, stage.width_px + block_overhang,
                                      std::max<int32_t>(stage.height_px, min_map_surface_height));
    if (!game.map_surface) return fail(stage_host_path, "no memory for the map surface");

    const Rect map_rect = {0, 0, stage.width_px, stage.height_px};
    // Needed under a backdrop that is not tiled, which leaves the rows above its strip uncovered.
    blt_fill(*game.map_surface, static_cast<uint8_t>(header.fill_color & 0xFF), &map_rect);
    draw_backdrop(game, header);
    // draw_blocks copies with the key on, so it has to be set by now; the backdrop was copied
    // without it.
    set_sprite_key(*game.stage_picture);
    // draw_blocks reads this for its row stride, as tile_solid does later.
    stage.width_tiles = header.width_tiles;
    draw_blocks(game, header.height_tiles);
    game.stage_picture.reset();

    // The bands follow on from each other without overlap and cover entries 0 to 243: 100 from the
    // stage picture, then 48, 48, 32 and 16.
    const PaletteBand bands[] = {{picture_path.c_str(), 0, 100},
                                 {"gxp\\plr.gxp", 100, 48},
                                 {"gxp\\enm.gxp", 148, 48},
                                 {"gxp\\bmb.gxp", 196, 32},
                                 {"gxp\\pat.gxp", 228, 16}};
    for (const PaletteBand& band : bands) {
        if (!load_picture_palette(game, band.path, band.first, band.count)) {
            return false;  // the picture loader has said why
        }
    }

    // Has to precede the loop below, which lowers the active_objects count set here.
    reset_world(game, header);
    for (const ObjectRecord& record : stage.objects) {
        if (record.type == object_type_fixed_hazard && game.enm_sheet) {
            // Painted into the map itself, so it scrolls with the background without being drawn
            // again.
            blt_fast(*game.map_surface, record.x, record.y, *game.enm_sheet, fixed_hazard_cell, true);
        } else if (record.type == object_type_left_out) {
            // The record stays in the list and only the count drops: 5 records with one of this
            // type leave 4 active.
            --stage.active_objects;
        }
    }

    if (stage.number == 6) {
        // The side is 130 when corner_exit_taken is set and 100 otherwise; other stages leave this
        // size entry alone.
        const int32_t boss_side = stage.corner_exit_taken ? 130 : 100;
        game.object_size[object_type_boss] = {0, 0, boss_side, boss_side};
    }
    return true;
}
