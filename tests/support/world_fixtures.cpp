/*
 * Offers two separate ways to a test stage: stage_file_bytes lays out the bytes of a stage file,
 * and set_up_world fills a Game directly without any file. tiles_from_rows turns drawn rows into
 * the map that set_up_world stores.
 */
#include "support/world_fixtures.h"

#include <algorithm>

namespace {

void put16(std::vector<uint8_t>& out, int32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

std::vector<uint8_t> stage_file_bytes(const StageLayout& layout) {
    std::vector<uint8_t> out(layout.reserved_head, layout.reserved_head + 4);
    put16(out, layout.backdrop_width);
    put16(out, layout.backdrop_height);
    put16(out, layout.backdrop_tiled);
    put16(out, layout.inertia);
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(layout.fill_color >> (8 * k)));
    put16(out, layout.width_tiles);
    put16(out, layout.height_tiles);
    put16(out, layout.start_x);
    put16(out, layout.start_y);
    // A count given explicitly may differ from the records that follow, so a test can write a file
    // that contradicts itself.
    out.push_back(static_cast<uint8_t>(layout.object_count < 0 ? layout.objects.size() : layout.object_count));
    out.push_back(layout.kills_to_clear);
    out.insert(out.end(), layout.reserved_tail, layout.reserved_tail + 2);
    for (const ObjectRecord& record : layout.objects) {
        for (int16_t field : {record.x, record.y, record.type, record.param, record.life, record.tick}) {
            put16(out, field);
        }
    }
    if (layout.tiles.empty()) {
        // A negative size counts as 0 and gives an empty map; cast to size_t unclamped, it would
        // become enormous.
        out.insert(out.end(), static_cast<size_t>(std::max<int>(layout.width_tiles, 0)) *
                                  std::max<int>(layout.height_tiles, 0), uint8_t{0});
    } else {
        out.insert(out.end(), layout.tiles.begin(), layout.tiles.end());
    }
    out.insert(out.end(), layout.trailing.begin(), layout.trailing.end());
    return out;
}

std::vector<uint8_t> tiles_from_rows(const std::vector<std::string>& rows) {
    std::vector<uint8_t> tiles;
    for (const std::string& row : rows) {
        for (char c : row) tiles.push_back(c == '.' ? 0 : c == '#' ? 1 : static_cast<uint8_t>(c));
    }
    return tiles;
}

void set_up_world(Game& game, const std::vector<std::string>& rows, bool inertia, int32_t x, int32_t y) {
    Stage& stage = game.stage;
    // The first row sets the width, so all rows must be equally long; an empty list throws here.
    // Pixel sizes are 16-bit, which limits the map to 1023 tiles each way.
    stage.width_tiles = static_cast<int16_t>(rows.at(0).size());
    stage.width_px = static_cast<int16_t>(stage.width_tiles * 32);
    stage.height_px = static_cast<int16_t>(rows.size() * 32);
    stage.tiles = tiles_from_rows(rows);
    stage.inertia = inertia ? 1 : 0;
    game.display.back = make_surface(640, 480);
    // A 20 x 15 map is 640 x 480 pixels and gets a surface of 648 x 600.
    game.map_surface = make_surface(stage.width_px + 8, std::max<int32_t>(stage.height_px, 600));
    game.player = Player{};
    game.player.x = x;
    game.player.y = y;
    game.player.jump_armed = 1;
    game.player.hit_damage = 20;
    game.player.energy = 100;
    game.scene = scene_play;
}
