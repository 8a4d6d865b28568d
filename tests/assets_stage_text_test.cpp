/*
 * Checks the conversion between binary stage files and their editable text form, in both
 * directions. A list of layouts goes from bytes to text, back to bytes and to text again, and both
 * forms must come back identical. A handwritten text is converted and then read by the loader's
 * own parser, which ties the converter to the format the loader reads. The refusal tests change or
 * drop a line of one base text and compare whole messages, so the line numbers they expect depend
 * on that text keeping its layout.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "stage_text.h"
#include "support/world_fixtures.h"
#include "world/stage_loader.h"

namespace {

// The name labels failures and is also the key by which stage_named finds a layout.
struct RoundTrip {
    const char* name;
    StageLayout layout;
};

// Works on its own copy and returns it, so a stage can be described as changes to the defaults
// within one expression. The change is a plain function pointer, so the lambdas passed in cannot
// capture anything.
StageLayout with(StageLayout layout, void (*change)(StageLayout&)) {
    change(layout);
    return layout;
}

// The pairs are (column, row) and must lie inside the map. Tiles are stored row by row: in a map
// 20 wide, {3, 14} sets index 14 x 20 + 3 = 283. Everything not listed stays 0.
std::vector<uint8_t> rows_map(int width, int height, const std::vector<std::pair<int, int>>& solid, uint8_t value = 1) {
    std::vector<uint8_t> tiles(static_cast<size_t>(width) * height, 0);
    for (auto [column, row] : solid) tiles[static_cast<size_t>(row) * width + column] = value;
    return tiles;
}

// The stages of the loader tests, and files that use every corner of the format.
std::vector<RoundTrip> round_trip_stages() {
    std::vector<RoundTrip> stages;
    stages.push_back({"plain", StageLayout{}});
    // The fill colour has four different bytes, so a lost or swapped byte would show, and start_y
    // checks a negative coordinate.
    stages.push_back({"loader_reset", with(StageLayout{}, [](StageLayout& s) {
                          s.inertia = 1;
                          s.fill_color = 0x12345607;
                          s.start_x = 300;
                          s.start_y = -20;
                          s.kills_to_clear = 4;
                          s.objects = {{400, 50, 0, 30, 2, 0}, {64, 96, 2, 0, 1, 0}, {500, 200, 5, 0, 1, 0},
                                       {0, 0, 100, 7, 8, 9}, {0, 0, 100, 0, 0, 0}};
                          s.tiles = rows_map(20, 15, {{3, 14}}, 255);
                      })});
    stages.push_back({"loader_blocks", with(StageLayout{}, [](StageLayout& s) {
                          s.tiles = rows_map(20, 15, {{2, 5}, {2, 6}, {5, 8}, {6, 8}, {10, 0}, {11, 1}, {3, 0}, {19, 14}});
                      })});
    stages.push_back({"loader_strip", with(StageLayout{}, [](StageLayout& s) { s.width_tiles = 30; })});
    stages.push_back({"loader_tall_strip", with(StageLayout{}, [](StageLayout& s) { s.backdrop_height = 500; })});
    stages.push_back({"loader_tiled", with(StageLayout{}, [](StageLayout& s) {
                          s.backdrop_tiled = 1;
                          s.backdrop_width = 150;
                          s.backdrop_height = 120;
                          s.height_tiles = 25;
                      })});
    // x and y sit at the two ends of the 16-bit range. The last field is type x 100, at most
    // 10000, so it fits in 16 bits and differs for each object.
    stages.push_back({"every_object_type", with(StageLayout{}, [](StageLayout& s) {
                          for (int16_t type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 42, -3, 100}) {
                              s.objects.push_back({int16_t(-32768), 32767, type, -1, 0, int16_t(type * 100)});
                          }
                      })});
    // Values the text form must carry without tidying them up: a tiled flag of -7, an inertia of
    // 300, bytes set in the reserved fields and 40 bytes after the end of the stage. A converter
    // that reduced flags to 0 and 1 or dropped the extra bytes would fail here.
    stages.push_back({"reserved_and_trailing_bytes", with(StageLayout{}, [](StageLayout& s) {
                          s.reserved_head[0] = 0x67;
                          s.reserved_head[3] = 0xFF;
                          s.reserved_tail[1] = 0x80;
                          s.backdrop_tiled = -7;
                          s.inertia = 300;
                          s.fill_color = 0xFFFFFFFF;
                          s.kills_to_clear = 255;
                          for (int i = 0; i < 40; ++i) s.trailing.push_back(static_cast<uint8_t>(i * 37));
                      })});
    // Six values other than the empty and solid tiles, few enough for a legend letter each. They
    // are placed 7 tiles apart, so the first row holds three of them, at columns 0, 7 and 14.
    stages.push_back({"a_few_tile_values", with(StageLayout{}, [](StageLayout& s) {
                          s.tiles = rows_map(20, 15, {});
                          const uint8_t values[] = {2, 35, 46, 65, 200, 255};
                          for (size_t i = 0; i < std::size(values); ++i) s.tiles[i * 7] = values[i];
                      })});
    // The 300 tiles run through 0 to 255 and then 0 to 43, far more values than there are letters,
    // which forces the hex form of the map.
    stages.push_back({"every_tile_value", with(StageLayout{}, [](StageLayout& s) {
                          for (int i = 0; i < 300; ++i) s.tiles.push_back(static_cast<uint8_t>(i));
                      })});
    // 1023 is the largest width the text form accepts. Tiles in the first and the last corner show
    // a row that is cut or shifted.
    stages.push_back({"widest_map", with(StageLayout{}, [](StageLayout& s) {
                          s.width_tiles = 1023;
                          s.tiles = rows_map(1023, 15, {{1022, 14}, {0, 0}});
                      })});
    return stages;
}

TEST(StageText, EveryTestStageRoundTripsByteForByte) {
    for (const RoundTrip& stage : round_trip_stages()) {
        const std::vector<uint8_t> bytes = stage_file_bytes(stage.layout);
        std::string text, error;
        ASSERT_TRUE(stage_bytes_to_text(bytes, "stg.std", text, error)) << stage.name << ": " << error;
        // A separate buffer, so that the comparison is with the original bytes and not with
        // something the conversion overwrote.
        std::vector<uint8_t> again;
        ASSERT_TRUE(stage_text_to_bytes(text, "stg.txt", again, error)) << stage.name << ": " << error << "\n" << text;
        EXPECT_EQ(again, bytes) << stage.name << "\n" << text;
        // Converting a second time shows that the text is stable too: the same stage always gets
        // the same legend letters and layout.
        std::string text_again;
        ASSERT_TRUE(stage_bytes_to_text(again, "stg.std", text_again, error));
        EXPECT_EQ(text_again, text) << stage.name;
    }
}

StageLayout stage_named(const std::string& name) {
    for (const RoundTrip& stage : round_trip_stages()) {
        if (stage.name == name) return stage.layout;
    }
    // Throwing makes a mistyped name fail the test, where returning a default layout might let it
    // go on with the wrong stage.
    throw std::runtime_error("no stage " + name);
}

TEST(StageText, WritesLegendsAndFallsBackToHexForManyTileValues) {
    std::string text, error;
    ASSERT_TRUE(stage_bytes_to_text(stage_file_bytes(stage_named("a_few_tile_values")), "a.std", text, error));
    // Letters are handed out from A, here to 2 and then 35, while value 0 keeps its dot.
    EXPECT_NE(text.find("legend A = 2\nlegend B = 35\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nmap\nA......B......C"), std::string::npos) << text;
    ASSERT_TRUE(stage_bytes_to_text(stage_file_bytes(stage_named("every_tile_value")), "a.std", text, error));
    EXPECT_NE(text.find("\nmap hex\n00 01 02 03"), std::string::npos);
}

// Takes the liberties a person would: uneven spaces around the equals sign, comments after values,
// a hex number, blank lines and object fields in any order. Outside the map '#' opens a comment,
// but inside it is the solid tile.
constexpr const char* handwritten = R"(# A person's stage
backdrop_width = 200      # one strip
backdrop_height=120
backdrop_tiled = 0
inertia = 1
fill_color = 0x2a
width_tiles = 20
height_tiles = 15
start_x = 64
start_y = -5
kills_to_clear = 2
legend X = 255

map
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
....................
..........X.........
....................
....................
####################
end

object type=patroller_x x=640 y=352 param=30 life=1 tick=0
object tick=3 life=0 param=-2 y=-1 x=7 type=42
object type=storage x=0 y=0 param=0 life=0 tick=0
)";

TEST(StageText, HandwrittenTextGivesTheGameItsStage) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(stage_text_to_bytes(handwritten, "hand.txt", bytes, error)) << error;
    StageFile stage;
    // Read with the game's parser and not with the converter's own reverse, so a mistake made the
    // same way in both directions cannot hide.
    ASSERT_TRUE(parse_stage_file(bytes.data(), bytes.size(), stage));
    const StageHeader& h = stage.header;
    EXPECT_EQ(h.backdrop_width, 200);
    EXPECT_EQ(h.backdrop_height, 120);
    EXPECT_EQ(h.inertia, 1);
    EXPECT_EQ(h.fill_color, 42u);
    EXPECT_EQ(h.start_y, -5);
    EXPECT_EQ(h.object_count, 3);
    EXPECT_EQ(h.kills_to_clear, 2);
    // The X stands in row 11 at column 10, and its legend line gives it the value 255.
    EXPECT_EQ(stage.tiles[11 * 20 + 10], 255);
    EXPECT_EQ(stage.tiles[14 * 20 + 19], 1);
    // The last tile of the row above the floor must stay empty; it would be solid if the rows were
    // off by one.
    EXPECT_EQ(stage.tiles[13 * 20 + 19], 0);
    ASSERT_EQ(stage.objects.size(), 3u);
    // The type names become numbers: patroller_x is 0 and storage, checked below, is 100.
    EXPECT_EQ(stage.objects[0].type, 0);
    EXPECT_EQ(stage.objects[0].param, 30);
    // This object's fields are written in reverse order, so they must be matched by name and not
    // by position.
    EXPECT_EQ(stage.objects[1].type, 42);
    EXPECT_EQ(stage.objects[1].x, 7);
    EXPECT_EQ(stage.objects[1].tick, 3);
    EXPECT_EQ(stage.objects[2].type, 100);
    // A 28-byte header, three objects of 12 bytes and 20 x 15 = 300 tiles, 364 bytes in all.
    EXPECT_EQ(bytes.size(), 28u + 3 * 12 + 300);
}

// Line n of the base text below is the header line, the map or object noted.
std::string base_text() {
    // The expected messages quote these line numbers, so adding or removing a line here means
    // correcting them throughout the cases below.
    std::string text =
        "# test stage\n"            // 1
        "backdrop_width = 200\n"    // 2
        "backdrop_height = 100\n"   // 3
        "backdrop_tiled = 0\n"      // 4
        "inertia = 0\n"             // 5
        "fill_color = 7\n"          // 6
        "width_tiles = 20\n"        // 7
        "height_tiles = 15\n"       // 8
        "start_x = 64\n"            // 9
        "start_y = 64\n"            // 10
        "kills_to_clear = 1\n"      // 11
        "map\n";                    // 12
    for (int row = 0; row < 15; ++row) text.append(20, row == 14 ? '#' : '.').append("\n");  // 13 to 27
    text += "end\n";                                                                           // 28
    text += "object type=item x=1 y=2 param=3 life=4 tick=5\n";                                // 29
    return text;
}

// The base text with line `line` replaced (0: `replacement` appended).
std::string changed(int line, const std::string& replacement) {
    std::istringstream in(base_text());
    std::string out, current;
    for (int n = 1; std::getline(in, current); ++n) out += (n == line ? replacement : current) + "\n";
    if (line == 0) out += replacement + "\n";
    return out;
}

std::string without(int line) {
    std::istringstream in(base_text());
    std::string out, current;
    for (int n = 1; std::getline(in, current); ++n) {
        if (n != line) out += current + "\n";
    }
    return out;
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The error is the complete message, file and line included.
struct TextError {
    const char* name;
    std::string text;
    const char* error;
};

class StageTextError : public testing::TestWithParam<TextError> {};

TEST_P(StageTextError, NamesTheFileAndTheLine) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(stage_text_to_bytes(GetParam().text, "stage.txt", bytes, error));
    // Compared as a whole, so rewording a message in the converter means changing it here too.
    EXPECT_EQ(error, GetParam().error);
}

std::string many_objects(int count) {
    std::string text = base_text();
    for (int i = 1; i < count; ++i) text += "object type=0 x=1 y=2 param=3 life=4 tick=5\n";
    return text;
}

// Something missing from the whole text is reported on its last line: 29 for an absent
// kills_to_clear or 'end', and 1 for a one-line text without a map. The range cases step just over
// a limit where they can, such as a width of 19 or an x of 32768. Redefining '#' gets the general
// message about the form of a legend line, because '#' also opens a comment, whereas '.' gets the
// message made for it.
INSTANTIATE_TEST_SUITE_P(
    StageText, StageTextError,
    testing::Values(
        TextError{"unknown_key", changed(0, "colour = 3"), "stage.txt:30: unknown line 'colour'"},
        TextError{"given_twice", changed(0, "start_x = 5"), "stage.txt:30: start_x is given twice (first on line 9)"},
        TextError{"not_a_number", changed(9, "start_x = 6four"), "stage.txt:9: '6four' is not a number"},
        TextError{"no_equals", changed(9, "start_x 64"), "stage.txt:9: expected 'start_x = value'"},
        TextError{"out_of_i16", changed(10, "start_y = 40000"), "stage.txt:10: start_y must be between -32768 and 32767"},
        TextError{"below_a_screen", changed(7, "width_tiles = 19"), "stage.txt:7: width_tiles must be between 20 and 1023"},
        TextError{"zero_backdrop", changed(3, "backdrop_height = 0"),
                  "stage.txt:3: backdrop_height must be between 1 and 32767"},
        TextError{"count_is_implied", changed(0, "object_count = 1"),
                  "stage.txt:30: object_count is implied by the object lines"},
        TextError{"missing_field", changed(11, ""), "stage.txt:29: missing kills_to_clear"},
        TextError{"short_row", changed(20, std::string(19, '.')), "stage.txt:20: row has 19 tiles, width_tiles is 20"},
        TextError{"missing_row", without(20), "stage.txt:27: map has 14 rows, height_tiles is 15"},
        TextError{"unknown_tile", changed(14, "...x................"),
                  "stage.txt:14: unknown tile character 'x' (give it a legend line)"},
        TextError{"no_end", changed(28, "...................."), "stage.txt:29: the map starting on line 12 has no 'end' line"},
        TextError{"no_map", "start_x = 3\n", "stage.txt:1: no map"},
        TextError{"second_map", changed(0, "map"), "stage.txt:30: a second map (the first starts on line 12)"},
        TextError{"stray_end", changed(1, "end"), "stage.txt:1: 'end' without a map"},
        TextError{"object_field_missing", changed(29, "object type=item x=1 y=2 param=3 life=4"),
                  "stage.txt:29: object has no tick="},
        TextError{"object_type_unknown", changed(29, "object type=dragon x=1 y=2 param=3 life=4 tick=5"),
                  "stage.txt:29: 'dragon' is not a number or an object type name"},
        TextError{"object_field_unknown", changed(29, "object type=1 x=1 y=2 z=3 life=4 tick=5"),
                  "stage.txt:29: unknown object field 'z'"},
        TextError{"object_field_twice", changed(29, "object type=1 x=1 x=2 param=3 life=4 tick=5"),
                  "stage.txt:29: object field 'x' is given twice"},
        TextError{"object_not_key_value", changed(29, "object type 1"), "stage.txt:29: expected field=value, got 'type'"},
        TextError{"object_out_of_range", changed(29, "object type=1 x=32768 y=2 param=3 life=4 tick=5"),
                  "stage.txt:29: object field 'x' must be between -32768 and 32767"},
        TextError{"too_many_objects", many_objects(256), "stage.txt:284: more than 255 objects"},
        TextError{"legend_redefines_solid", changed(1, "legend # = 5"), "stage.txt:1: expected 'legend C = value'"},
        TextError{"legend_redefines_empty", changed(1, "legend . = 5"), "stage.txt:1: '.' and '#' cannot be redefined"},
        TextError{"legend_value", changed(1, "legend Q = 256"), "stage.txt:1: a legend value must be between 0 and 255"},
        TextError{"trailing_byte", changed(0, "trailing = 01 2"), "stage.txt:30: '2' is not a byte in two hex digits"}),
    [](const testing::TestParamInfo<TextError>& param_info) { return std::string(param_info.param.name); });

TEST(StageText, ManyObjectsUpTo255Convert) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(stage_text_to_bytes(many_objects(255), "stage.txt", bytes, error)) << error;
    // Byte 24 of the header holds the object count, and 255 is the most one byte can store.
    // Together with the refusal of 256 objects above, this pins the limit from both sides.
    EXPECT_EQ(bytes[24], 255);
}

TEST(StageText, RefusesAFileTheGameWouldRefuse) {
    std::vector<uint8_t> bytes = stage_file_bytes(StageLayout{});
    // The map comes last in a default stage, so losing one byte cuts off its final tile.
    bytes.pop_back();
    std::string text, error;
    EXPECT_FALSE(stage_bytes_to_text(bytes, "dat/stg3.std", text, error));
    // The message carries the path as it was passed in, and no line number, as the input is
    // binary.
    EXPECT_EQ(error, "dat/stg3.std: file ends inside its tile map");
}

}  // namespace
