/*
 * Writes stage files into a temporary game folder, loads them with load_stage and checks the
 * stage, player, palette and map pixels that result, or the error line printed. A StageLayout
 * describes the .std file and stage_file_bytes encodes it; stage_picture_file makes the .gxp with
 * the block image and the backdrop side by side. Their pixel patterns let a test work out which
 * source pixel a map point must show. The fixture selects stage 3, so the files are called stg3
 * unless a test changes the number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "shell/startup.h"
#include "support/fixtures.h"
#include "support/world_fixtures.h"
#include "world/stage_loader.h"

namespace {

constexpr uint8_t fill_index = 7;

// The block image: row and overhang column tell where a pixel came from; its
// top-right 8 x 8 corner is transparent.
uint8_t block_pixel(int bx, int by) {
    if (bx >= 32 && by < 8) return 0;
    // Two values per row, odd for the 32 tile columns and even for the overhang, up to 80 in row
    // 39. That stays below the backdrop's values, which start at 100.
    return static_cast<uint8_t>(1 + 2 * by + (bx >= 32 ? 1 : 0));
}

// Runs from 100 to 249, so a backdrop pixel cannot be taken for the fill index or a block.
uint8_t backdrop_pixel(int bx, int by) { return static_cast<uint8_t>(100 + (bx + by) % 150); }

// A stage picture: the block image at (0, 0), the backdrop at (40, 0), and a
// palette whose entry i is (i, 255 - i, 9).
std::vector<uint8_t> stage_picture_file(int backdrop_width, int backdrop_height) {
    const int width = 40 + backdrop_width;
    // A low backdrop still leaves room for the 40 rows of the block image; the area below it stays
    // 0.
    const int height = std::max(40, backdrop_height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t& p = pixels[static_cast<size_t>(y) * width + x];
            if (x < 40 && y < 40) p = block_pixel(x, y);
            if (x >= 40 && y < backdrop_height) p = backdrop_pixel(x - 40, y);
        }
    }
    std::vector<uint8_t> palette;
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), 9});
    return make_picture_file(width, height, pixels, palette);
}

class StageLoad : public testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        write_test_sprite_sheets();
        ASSERT_TRUE(t.platform.create_window("Wendrix2"));
        ASSERT_TRUE(start_up(g));
        g.stage.number = 3;
    }
    void TearDown() override { shut_down(g); }

    // Both files take their backdrop size from the same layout, so the picture fits what the stage
    // file says about it.
    void write_stage(const StageLayout& layout) {
        write_file("dat/stg3.std", stage_file_bytes(layout));
        write_file("gxp/stg3.gxp", stage_picture_file(layout.backdrop_width, layout.backdrop_height));
    }

    uint8_t map_at(int32_t x, int32_t y) const { return g.map_surface->row(y)[x]; }

    // Loads and returns what the loader printed on standard error.
    std::string load_expecting_failure() {
        testing::internal::CaptureStderr();
        const bool loaded = load_stage(g);
        // Ends the capture, which has to happen before the next CaptureStderr, since only one can
        // be active at a time.
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        return printed;
    }

    // Order matters: g refers into t, so t is built first, and dir comes before both so that the
    // folder outlives the game.
    TempGameDir dir;
    TestGame t;
    Game& g = *t;
};

// Everything a load should reset is first set to some other value, so a field left alone shows up.
// Energy and fire_armed are changed as well, to prove that they are kept.
TEST_F(StageLoad, ReadsTheFileAndResetsTheWorld) {
    StageLayout layout;
    layout.inertia = 1;
    layout.fill_color = 0x12345600 | fill_index;
    layout.start_x = 300;
    layout.start_y = -20;
    layout.kills_to_clear = 4;
    // The third number is the type, the fourth the param and the fifth the life. Both records of
    // type 100 stay in the list but do not count as active.
    layout.objects = {{400, 50, 0, 30, 2, 0},  {64, 96, 2, 0, 1, 0},   {500, 200, 5, 0, 1, 0},
                    {0, 0, 100, 7, 8, 9},     {0, 0, 100, 0, 0, 0}};
    layout.tiles.assign(20 * 15, 0);
    layout.tiles[20 * 14 + 3] = 255;
    write_stage(layout);

    // Marks the entries above the bands, so that a load writing to them would be noticed.
    for (int i = 244; i < 256; ++i) g.master_palette[i] = {1, 2, 3, 0};
    g.player = Player{};
    g.player.energy = 37;
    g.player.frame = -3;
    g.player.posture = posture_down;
    g.player.speed_x = -9;
    g.player.speed_y = 6;
    g.player.held_direction = 1;
    g.player.facing = 1;
    g.player.invulnerable_ticks = 12;
    g.player.blink_phase = 1;
    g.player.damage_bar = 5;
    g.player.hit_damage = 5;
    g.player.fire_armed = 0;
    g.shots[1] = {1, 300, 200, 4, 0};
    g.play_clock[0] = 9;
    g.play_clock[7] = 1;

    ASSERT_TRUE(load_stage(g));

    const Stage& s = g.stage;
    EXPECT_EQ(s.width_tiles, 20);
    EXPECT_EQ(s.width_px, 640);
    EXPECT_EQ(s.height_px, 480);
    EXPECT_EQ(s.inertia, 1);
    EXPECT_EQ(s.kills_to_clear, 4);
    EXPECT_EQ(s.active_objects, 3) << "the two records of type 100 are left out";
    ASSERT_EQ(s.objects.size(), 5u);
    EXPECT_EQ(s.objects[3].param, 7);
    EXPECT_EQ(s.objects[0].life, 2);
    EXPECT_EQ(s.tiles, layout.tiles);
    // 640 pixels of stage plus 8 columns for blocks that overhang on the right. The height is 600
    // although the stage has 480 rows; a higher stage enlarges it.
    EXPECT_EQ(g.map_surface->width, 648);
    EXPECT_EQ(g.map_surface->height, 600);
    EXPECT_FALSE(g.stage_picture) << "released once the map is drawn";

    const Player& p = g.player;
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, -20);
    EXPECT_EQ(p.frame, 0);
    EXPECT_EQ(p.posture, posture_upright);
    EXPECT_EQ(p.facing, 0);
    EXPECT_EQ(p.speed_x, 0);
    EXPECT_EQ(p.speed_y, 0);
    EXPECT_EQ(p.held_direction, 0);
    EXPECT_EQ(p.jump_armed, 1);
    EXPECT_EQ(p.invulnerable_ticks, 0);
    EXPECT_EQ(p.blink_phase, 0);
    EXPECT_EQ(p.damage_bar, 0);
    EXPECT_EQ(p.hit_damage, 20);
    EXPECT_EQ(p.energy, 37) << "carried over";
    EXPECT_EQ(p.fire_armed, 0) << "carried over";
    for (const Shot& shot : g.shots) EXPECT_EQ(shot.direction, 0);
    for (uint8_t digit : g.play_clock) EXPECT_EQ(digit, 0);

    // The fixed hazard is drawn into the map; every cell pixel of the test sheet is opaque.
    for (int dy = 0; dy < 32; ++dy) {
        // ASSERT rather than EXPECT in the pixel loops, so one wrong pixel ends the test instead
        // of printing a failure for each.
        for (int dx = 0; dx < 32; ++dx) ASSERT_EQ(map_at(64 + dx, 96 + dy), g.enm_sheet->row(28 + dy)[dx]);
    }
    EXPECT_EQ(map_at(63, 96), fill_index) << "the low byte of the fill colour";
    // The tile at column 3, row 14 starts at (96, 448), and its block image 8 rows higher, at 440.
    EXPECT_EQ(map_at(3 * 32 + 1, 14 * 32 - 8), block_pixel(1, 0)) << "a map byte of 255 is a block";

    // Entries 0 to 99 come from the stage picture, here (99, 255 - 99, 9). The band from 100
    // starts again at its sheet's entry 0, and the one ending at 243 starts at 228, since 243
    // holds entry 15.
    const PaletteEntry& stage_entry = g.master_palette[99];
    EXPECT_EQ((std::vector<int>{stage_entry.red, stage_entry.green, stage_entry.blue}), (std::vector<int>{99, 156, 9}));
    EXPECT_EQ(g.master_palette[100].red, 0);   // plr's entry 0
    EXPECT_EQ(g.master_palette[147].red, 47);  // plr's entry 47
    EXPECT_EQ(g.master_palette[243].red, 15);  // pat's entry 15
    EXPECT_EQ(g.master_palette[244].red, 1) << "entries above the bands are left alone";
}

TEST_F(StageLoad, EmptyObjectListLoads) {
    StageLayout layout;
    layout.inertia = 2;
    write_stage(layout);
    ASSERT_TRUE(load_stage(g));
    EXPECT_TRUE(g.stage.objects.empty());
    EXPECT_EQ(g.stage.active_objects, 0);
    EXPECT_EQ(g.stage.inertia, 0) << "only exactly 1 turns the inertial rules on";
}

// One way to spoil a valid stage: change edits the layout before it is encoded, and cut then
// shortens the encoded bytes.
struct Rejection {
    const char* name;
    std::function<void(StageLayout&)> change;
    size_t cut;  // bytes removed from the end of the file
    const char* reason;
};

// Takes the parameter through WithParamInterface because StageLoad is already a Test;
// TestWithParam would add a second Test base.
class StageRejection : public StageLoad, public testing::WithParamInterface<Rejection> {};

TEST_P(StageRejection, FailsWithOneLineNamingTheFileAndTheReason) {
    const Rejection& r = GetParam();
    StageLayout layout;
    r.change(layout);
    std::vector<uint8_t> bytes = stage_file_bytes(layout);
    // The min keeps the subtraction from wrapping round when cut is larger than the file.
    bytes.resize(bytes.size() - std::min(r.cut, bytes.size()));
    write_file("dat/stg3.std", bytes);
    // Always a good picture, whatever sizes the layout holds, so the stage file alone can cause
    // the failure.
    write_file("gxp/stg3.gxp", stage_picture_file(200, 100));
    EXPECT_EQ(load_expecting_failure(), std::string("wendrix2: dat/stg3.std: ") + r.reason + "\n");
}

// Checked before the one-screen rule: widths of 0 and -20 are below 20 tiles too, yet they report
// this reason.
constexpr const char* bad_map_size = "map size in tiles is not between 1 and 1023";
constexpr const char* below_one_screen = "stage is smaller than one screen (20 x 15 tiles)";
constexpr const char* bad_backdrop = "backdrop size is not positive";

// The cuts count from the end of a file with a 28-byte header, its records and a map of 20 * 15 =
// 300 bytes. Removing 328 empties it, and 301 leaves 27 bytes of header. With two records declared
// but none written, removing 300 - 23 leaves 23 bytes where the records should be. With records
// present, 301 takes the map and the last byte of the records.
INSTANTIATE_TEST_SUITE_P(
    StageLoad, StageRejection,
    testing::Values(
        Rejection{"zero_width", [](StageLayout& s) { s.width_tiles = 0; }, 0, bad_map_size},
        Rejection{"zero_height", [](StageLayout& s) { s.height_tiles = 0; }, 0, bad_map_size},
        Rejection{"negative_width", [](StageLayout& s) { s.width_tiles = -20; }, 0, bad_map_size},
        Rejection{"negative_height", [](StageLayout& s) { s.height_tiles = -1; }, 0, bad_map_size},
        Rejection{"width_1024", [](StageLayout& s) { s.width_tiles = 1024; }, 0, bad_map_size},
        Rejection{"height_1024", [](StageLayout& s) { s.height_tiles = 1024; }, 0, bad_map_size},
        Rejection{"narrower_than_a_screen", [](StageLayout& s) { s.width_tiles = 19; }, 0, below_one_screen},
        Rejection{"lower_than_a_screen", [](StageLayout& s) { s.height_tiles = 14; }, 0, below_one_screen},
        Rejection{"zero_backdrop_width", [](StageLayout& s) { s.backdrop_width = 0; }, 0, bad_backdrop},
        Rejection{"zero_backdrop_height", [](StageLayout& s) { s.backdrop_height = 0; }, 0, bad_backdrop},
        Rejection{"negative_backdrop_width", [](StageLayout& s) { s.backdrop_width = -200; }, 0, bad_backdrop},
        Rejection{"negative_backdrop_height", [](StageLayout& s) { s.backdrop_height = -1; }, 0, bad_backdrop},
        Rejection{"empty_file", [](StageLayout&) {}, 28 + 300, "file ends inside its header"},
        Rejection{"header_cut", [](StageLayout&) {}, 300 + 1, "file ends inside its header"},
        Rejection{"records_cut", [](StageLayout& s) { s.objects = {{}, {}}; }, 300 + 1,
                  "file ends inside its object records"},
        Rejection{"records_missing", [](StageLayout& s) { s.object_count = 2; }, 300 - 23,
                  "file ends inside its object records"},
        Rejection{"map_cut", [](StageLayout& s) { s.objects = {{}}; }, 1, "file ends inside its tile map"}),
    [](const testing::TestParamInfo<Rejection>& param_info) { return std::string(param_info.param.name); });

// Adds one file at a time, so each failure shows the next file the loader asks for: stage file,
// stage picture, then pat.gxp.
TEST_F(StageLoad, MissingFilesFailWithTheirPath) {
    EXPECT_EQ(load_expecting_failure(), "wendrix2: dat/stg3.std: missing\n");

    write_file("dat/stg3.std", stage_file_bytes(StageLayout{}));
    EXPECT_EQ(load_expecting_failure(), "wendrix2: cannot load gxp/stg3.gxp: missing\n");

    write_file("gxp/stg3.gxp", stage_picture_file(200, 100));
    // SetUp wrote this sheet and start_up passed with it in place, so the failure comes from
    // load_stage.
    std::remove("gxp/pat.gxp");
    EXPECT_EQ(load_expecting_failure(), "wendrix2: cannot load gxp/pat.gxp: missing\n");
}

TEST_F(StageLoad, StripBackdropRepeatsAlongTheBottomAndStopsAtTheRightEdge) {
    StageLayout layout;
    layout.width_tiles = 30;  // 960 pixels: copies at 0, 200, 400, 600 and 800, the last 160 wide
    write_stage(layout);
    ASSERT_TRUE(load_stage(g));
    // The strip is 100 rows high and stands on the bottom of the 480-row stage, so it starts at
    // row 380.
    for (int32_t y = 380; y < 480; ++y) {
        for (int32_t x = 0; x < 960; ++x) ASSERT_EQ(map_at(x, y), backdrop_pixel(x % 200, y - 380)) << x << "," << y;
        for (int32_t x = 960; x < 968; ++x) ASSERT_EQ(map_at(x, y), 0) << "overhang columns " << x;
    }
    for (int32_t x = 0; x < 960; x += 37) EXPECT_EQ(map_at(x, 379), fill_index);
}

TEST_F(StageLoad, StripTallerThanTheMapLosesItsTopRows) {
    StageLayout layout;
    layout.backdrop_height = 500;
    write_stage(layout);
    ASSERT_TRUE(load_stage(g));
    for (int32_t y = 0; y < 480; ++y) {
        // The strip is aligned to the bottom, so map row 0 shows picture row 500 - 480 = 20.
        for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(map_at(x, y), backdrop_pixel(x % 200, y + 20)) << x << "," << y;
    }
}

TEST_F(StageLoad, TiledBackdropCoversTheMapCutAtItsEdges) {
    StageLayout layout;
    layout.backdrop_tiled = 1;
    layout.backdrop_width = 150;
    layout.backdrop_height = 120;
    layout.height_tiles = 25;  // 800 pixels: the surface grows past 600
    write_stage(layout);
    ASSERT_TRUE(load_stage(g));
    EXPECT_EQ(g.map_surface->height, 800);
    for (int32_t y = 0; y < 800; ++y) {
        // Copies start at the top left corner. 640 is 4 * 150 + 40 and 800 is 6 * 120 + 80, so the
        // last column of copies is 40 pixels wide and the last row 80 high.
        for (int32_t x = 0; x < 640; ++x) ASSERT_EQ(map_at(x, y), backdrop_pixel(x % 150, y % 120)) << x << "," << y;
    }
}

// A block at column c, row r covers 40 x 40 pixels from (32c, 32r - 8), so it reaches over the
// tile above and the one to the right. Where two overlap, the one drawn later shows: rows go from
// bottom to top, and within a row from left to right.
TEST_F(StageLoad, BlocksOverhangInDrawingOrder) {
    StageLayout layout;
    std::vector<std::string> rows(15, std::string(20, '.'));
    rows[5][2] = rows[6][2] = '#';    // stacked
    rows[8][5] = rows[8][6] = '#';    // side by side
    rows[0][10] = rows[1][11] = '#';  // row 0 drawn last
    rows[0][3] = '#';
    rows[14][19] = '#';
    layout.tiles = tiles_from_rows(rows);
    write_stage(layout);
    ASSERT_TRUE(load_stage(g));

    EXPECT_EQ(map_at(65, 151), fill_index) << "nothing above the overhang";
    EXPECT_EQ(map_at(65, 152), block_pixel(1, 0)) << "a block starts 8 pixels above its tile";
    // Both blocks reach this point: the upper starts at 152 and would show its row 34, the lower
    // starts at 184 and would show its row 2.
    EXPECT_EQ(map_at(65, 186), block_pixel(1, 34)) << "the upper block covers the lower one's top";
    EXPECT_EQ(map_at(65, 192), block_pixel(1, 8));
    EXPECT_EQ(map_at(99, 154), fill_index) << "index 0 of the block image is transparent";
    // The left block starts at x 160 and would put its overhang column 34 here; the right one
    // starts at 192 and shows column 2.
    EXPECT_EQ(map_at(194, 260), block_pixel(2, 12)) << "the right block covers the left one's side";
    // The row 0 block starts at (320, -8), which makes this its pixel (33, 33); the block from row
    // 1 starts at (352, 24) and has its pixel (1, 1) here.
    EXPECT_EQ(map_at(353, 25), block_pixel(33, 33)) << "row 0 covers the corner of the block below-right";
    EXPECT_EQ(map_at(97, 0), block_pixel(1, 8)) << "row 0 shows the lower 32 rows only";
    EXPECT_EQ(map_at(647, 441), block_pixel(39, 1)) << "the last column overhangs into the extra columns";
}

// Stage 6 sets entry 9 to 100, or to 130 once the corner exit is taken. Stage 5 leaves the entry
// as it was, even with the exit taken.
TEST_F(StageLoad, BossSizeOnStageSixFollowsTheCornerExit) {
    struct Case {
        int16_t stage;
        uint8_t corner_exit;
        int32_t side;
    };
    for (const Case& c : {Case{6, 0, 100}, Case{6, 1, 130}, Case{5, 1, 77}}) {
        const std::string number = std::to_string(c.stage);
        write_file("dat/stg" + number + ".std", stage_file_bytes(StageLayout{}));
        write_file("gxp/stg" + number + ".gxp", stage_picture_file(200, 100));
        g.stage.number = c.stage;
        g.stage.corner_exit_taken = c.corner_exit;
        // Set again for each case, so a size from the load before cannot pass for a result of this
        // one.
        g.object_size[9] = {0, 0, 77, 77};
        ASSERT_TRUE(load_stage(g));
        EXPECT_EQ(g.object_size[9].right, c.side) << c.stage << " " << int(c.corner_exit);
        EXPECT_EQ(g.object_size[9].bottom, c.side) << c.stage << " " << int(c.corner_exit);
    }
}

}  // namespace
