// The content rules that `wendrix2-assets check` applies to stages, pictures
// and whole game directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/game.h"
#include "core/game_file.h"
#include "default_settings.h"
#include "game_check.h"
#include "picture_encode.h"
#include "shell/settings.h"
#include "support/fixtures.h"
#include "support/system_fixtures.h"

namespace {

// A 24 x 15 stage: ground along row 13 and 14 with a pit in columns 10-11,
// the player standing at (64, 13 x 32 - 47), two patrollers, a turret and its
// bullet, and a type-100 record last.
StageFile small_stage() {
    StageFile stage;
    StageHeader& header = stage.header;
    header.backdrop_width = 64;
    header.backdrop_height = 64;
    header.width_tiles = 24;
    header.height_tiles = 15;
    header.start_x = 64;
    header.start_y = 13 * 32 - 47;
    header.kills_to_clear = 2;
    stage.tiles.assign(24 * 15, 0);
    for (int column = 0; column < 24; ++column) {
        if (column == 10 || column == 11) continue;
        stage.tiles[13 * 24 + column] = 1;
        stage.tiles[14 * 24 + column] = 1;
    }
    stage.objects = {
        {200, 380, 0, 30, 2, 0}, {300, 380, 1, 20, 1, 0}, {400, 390, 7, 40, 3, 0}, {0, 0, 6, 0, 10, 0},
        {0, 0, 100, 0, 0, 0},
    };
    header.object_count = static_cast<uint8_t>(stage.objects.size());
    return stage;
}

void set_tile(StageFile& stage, int column, int row, uint8_t value) {
    stage.tiles[static_cast<size_t>(row) * stage.header.width_tiles + column] = value;
}

bool mentions(const std::vector<std::string>& reasons, const std::string& text) {
    return std::any_of(reasons.begin(), reasons.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; });
}

TEST(AssetsCheck, AGoodStageKeepsEveryRule) {
    EXPECT_EQ(check_stage_rules(0, small_stage()), std::vector<std::string>{});
}

TEST(AssetsCheck, EachBrokenStageRuleIsNamed) {
    struct Case {
        const char* expected;
        void (*breaks)(StageFile&);
    };
    const Case cases[] = {
        {"does not stand on a tile", [](StageFile& s) { s.header.start_y += 3; }},
        {"no ground below", [](StageFile& s) { s.header.start_x = 10 * 32 + 4; }},
        {"inside a solid tile", [](StageFile& s) { set_tile(s, 2, 12, 1); }},
        {"outside the map", [](StageFile& s) { s.header.start_x = -4; }},
        {"exceeds the 1 patrollers", [](StageFile& s) { s.objects[0].life = 0; }},
        {"could never be cleared", [](StageFile& s) { s.header.kills_to_clear = 0; }},
        {"not a bullet", [](StageFile& s) { s.objects[2].life = 1; }},
        {"not a bullet", [](StageFile& s) { s.objects[2].life = 4; }},  // the type-100 record
        {"after a type-100 record", [](StageFile& s) { std::swap(s.objects[3], s.objects[4]); }},
        {"no pit", [](StageFile& s) { set_tile(s, 10, 14, 1); set_tile(s, 11, 14, 1); }},
        {"unknown type", [](StageFile& s) { s.objects[1].type = 12; }},
    };
    for (const Case& c : cases) {
        StageFile stage = small_stage();
        c.breaks(stage);
        const std::vector<std::string> reasons = check_stage_rules(0, stage);
        EXPECT_TRUE(mentions(reasons, c.expected)) << c.expected << " not among " << ::testing::PrintToString(reasons);
    }
}

TEST(AssetsCheck, StageFiveNeedsALedgeForTheCornerExit) {
    StageFile stage = small_stage();
    EXPECT_TRUE(mentions(check_stage_rules(5, stage), "corner exit"));
    set_tile(stage, 0, 5, 1);  // standing on row 5 puts y at 113
    EXPECT_FALSE(mentions(check_stage_rules(5, stage), "corner exit"));
    set_tile(stage, 0, 5, 0);
    set_tile(stage, 0, 6, 1);  // y 145 is too low
    EXPECT_TRUE(mentions(check_stage_rules(5, stage), "corner exit"));
}

// The one-screen arena: a floor on row 13 (clear of the high beam) and
// ledges on row 10 (clear of the low beam, even for the larger boss).
StageFile arena() {
    StageFile stage = small_stage();
    stage.header.width_tiles = 20;
    stage.tiles.assign(20 * 15, 0);
    for (int column = 0; column < 20; ++column) {
        set_tile(stage, column, 13, 1);
        set_tile(stage, column, 14, 1);
    }
    for (int column : {2, 3, 4, 15, 16, 17}) set_tile(stage, column, 10, 1);
    stage.objects = {{270, 40, 9, 0, 30, 0}, {0, 0, 100, 0, 0, 0}};
    stage.header.object_count = 2;
    stage.header.kills_to_clear = 0;
    return stage;
}

TEST(AssetsCheck, BossArenaRules) {
    EXPECT_EQ(check_stage_rules(6, arena()), std::vector<std::string>{});

    StageFile low_ledges = arena();
    for (int column : {2, 3, 4, 15, 16, 17}) set_tile(low_ledges, column, 10, 0), set_tile(low_ledges, column, 11, 1);
    const std::vector<std::string> reasons = check_stage_rules(6, low_ledges);
    EXPECT_TRUE(mentions(reasons, "low beam of a boss 130"));
    EXPECT_FALSE(mentions(reasons, "low beam of a boss 100"));  // y 305 clears 350..450

    StageFile weak = arena();
    weak.objects[0].life = 20;
    EXPECT_TRUE(mentions(check_stage_rules(6, weak), "20 hit points"));
    StageFile no_work_record = arena();
    no_work_record.objects[1].type = 5;
    EXPECT_TRUE(mentions(check_stage_rules(6, no_work_record), "work record"));
    StageFile wide = small_stage();
    wide.objects = arena().objects;
    EXPECT_TRUE(mentions(check_stage_rules(6, wide), "exactly 20 x 15"));
}

TEST(AssetsCheck, PictureRules) {
    const uint8_t palette[768] = {};
    const std::vector<uint8_t> pixels = {0, 5, 47, 48};
    const Bytes picture = encode_picture(2, 2, pixels.data(), palette);
    EXPECT_TRUE(check_picture_rules(picture, 48, 2, 2).empty());
    EXPECT_TRUE(mentions(check_picture_rules(picture, 47, 2, 2), "outside its band"));
    EXPECT_TRUE(mentions(check_picture_rules(picture, 255, 3, 2), "needs at least 3 x 2"));
    Bytes cut = picture;
    cut[8] = 3;  // the packed data now claims 3 bytes, one pixel short
    cut.pop_back();
    EXPECT_TRUE(mentions(check_picture_rules(cut, 255, 1, 1), "ends before the last pixel"));
    EXPECT_TRUE(mentions(check_picture_rules(Bytes(picture.begin(), picture.begin() + 100), 255, 1, 1),
                         "too short (100 bytes"));
}

TEST(AssetsCheck, AnEmptyDirectoryMissesEveryFile) {
    TempGameDir dir;
    const std::vector<std::string> violations = check_game_directory(dir.path());
    for (const char* file : {"gxp/plr.gxp: missing", "gxp/end4.gxp: missing", "dat/stg6.std: missing",
                             "gxp/stg3.gxp: missing", "gxw/beem.gxw: missing", "gxm/end.gxm: missing",
                             "gxm/stg0.gxm: missing"}) {
        EXPECT_TRUE(mentions(violations, file)) << file;
    }
}

// What the game refuses to read, the check refuses in the same words, and it
// neither waits on a pipe nor reads a device or a huge file.
TEST(AssetsCheck, RefusesWhatTheGameRefuses) {
    TempGameDir dir;
    write_file("gxp/bmb.gxp", {});
    std::filesystem::resize_file("gxp/bmb.gxp", largest_game_file + 1);
    std::filesystem::create_directory("gxp/pat.gxp");
    std::vector<std::string> refused = {"gxp/bmb.gxp: is larger than 67108864 bytes", "gxp/pat.gxp: is a directory"};
    // Where the system can put them at a file's path.
    if (pipes_live_among_files() && make_named_pipe("gxp/plr.gxp") == "gxp/plr.gxp") {
        refused.push_back("gxp/plr.gxp: is not a regular file");
    }
    if (make_symlink(device_path(), "gxp/enm.gxp")) refused.push_back("gxp/enm.gxp: is not a regular file");
    const std::vector<std::string> violations = check_game_directory(dir.path());
    for (const std::string& file : refused) {
        EXPECT_TRUE(mentions(violations, file)) << file;
    }
}

}  // namespace

namespace {

// The settings file the content build writes is read by the game as its own
// defaults: frame delay 10, volume 0, sound on, the default bindings.
TEST(AssetsSettings, DefaultFileReadsBackAsTheGameDefaults) {
    TempGameDir dir;
    const Bytes file = default_settings_file();
    ASSERT_EQ(file.size(), 70u);
    write_file("dat/wdcnf.gxf", file);
    TestGame t;
    Game& game = *t;
    ASSERT_TRUE(read_settings(game));
    EXPECT_EQ(game.frame_delay, 10);
    EXPECT_EQ(game.sound.volume, 0);
    EXPECT_TRUE(game.sound_switch);
    const uint32_t keys[8] = {79, 80, 81, 77, 200, 208, 203, 205};
    const uint32_t joys[8] = {0, 1, 2, 3, 41, 42, 43, 44};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(game.key_binding[i], keys[i]) << i;
        EXPECT_EQ(game.joy_binding[i], joys[i]) << i;
    }
}

}  // namespace
