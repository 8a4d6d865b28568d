/*
 * Builds small picture files in a temporary game directory, loads them and checks the pixels and
 * palette entries that come out. A 16-byte header comes first in these files, then a 768-byte
 * palette and the packed pixels. The decoder is tested alone first; the other tests go through a
 * file to a new surface, an existing surface or the master palette. For pixels the band is a
 * number added to every index but 0, while for the palette it is the first entry to change.
 */
#include <gtest/gtest.h>

#include "gfx/display.h"
#include "gfx/picture.h"
#include "support/fixtures.h"

namespace {

// The output starts as all 99, so a pixel the decoder leaves unwritten cannot pass for a 0 it
// should have written.
std::vector<uint8_t> unpack(std::vector<uint8_t> packed, size_t count) {
    std::vector<uint8_t> out(count, 99);
    unpack_pixels(packed.data(), packed.size(), out.data(), count);
    return out;
}

// Red rises with the index while green and blue are 0, except in entry 0, whose three values can
// show a mix-up of the channels.
std::vector<uint8_t> palette_with_first_entry(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> palette(768, 0);
    for (int i = 0; i < 256; ++i) palette[3 * i] = static_cast<uint8_t>(i);
    palette[0] = r; palette[1] = g; palette[2] = b;
    return palette;
}

// Writes the low byte first. The file must already reach to at + 3, since nothing here makes it
// longer.
void set_u32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

}  // namespace

TEST(Picture, UnpacksRunsAndSinglePixels) {
    // 255 starts a run and is followed by the count and the value: 255, 3, 7 gives three 7s
    // between the single pixels 5 and 9.
    EXPECT_EQ(unpack({5, 255, 3, 7, 9}, 5), (std::vector<uint8_t>{5, 7, 7, 7, 9}));
    // A run of length 0 gives no pixel but still uses up its three bytes, so the first pixel is
    // the 4.
    EXPECT_EQ(unpack({255, 0, 7, 4}, 1), (std::vector<uint8_t>{4}));
    // A pixel of value 255 has to be packed as a run of one, since a bare 255 is the marker.
    EXPECT_EQ(unpack({255, 1, 255}, 1), (std::vector<uint8_t>{255}));
    // A run is cut at the last pixel, and data after it is ignored.
    EXPECT_EQ(unpack({255, 200, 3, 8, 8}, 4), (std::vector<uint8_t>{3, 3, 3, 3}));
    // Pixels the data does not reach are 0; a run marker without its two bytes ends decoding.
    EXPECT_EQ(unpack({6, 255, 9}, 4), (std::vector<uint8_t>{6, 0, 0, 0}));
    EXPECT_EQ(unpack({}, 2), (std::vector<uint8_t>{0, 0}));
}

TEST(Picture, LoadsIntoItsBandWithZeroKeptTransparent) {
    TempGameDir dir;
    write_file("gxp/a.gxp", make_picture_file(3, 2, {0, 1, 47, 40, 0, 2}));
    TestGame t;
    auto surface = load_picture(*t, "gxp\\a.gxp", 100);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, 3);
    EXPECT_EQ(surface->height, 2);
    EXPECT_EQ(std::vector<uint8_t>(surface->row(0), surface->row(0) + 3), (std::vector<uint8_t>{0, 101, 147}));
    EXPECT_EQ(std::vector<uint8_t>(surface->row(1), surface->row(1) + 3), (std::vector<uint8_t>{140, 0, 102}));
    // Band 228 wraps a value that does not belong to it.
    surface = load_picture(*t, "gxp\\a.gxp", 228);
    // 40 + 228 is 268, which leaves 12 in a byte.
    EXPECT_EQ(surface->row(1)[0], 12);
}

TEST(Picture, PackedDataIsTheFilesTailWhereverTheFileEnds) {
    TempGameDir dir;
    std::vector<uint8_t> file = make_picture_file(2, 1, {4, 5});
    // Offset 784 is 16 bytes of header plus 768 of palette. Reading on from there would give 1 and
    // 2; counting the packed size back from the end of the file gives 4 and 5.
    file.insert(file.begin() + 784, {1, 2, 3});  // junk between palette and packed data
    write_file("gxp/a.gxp", file);
    TestGame t;
    auto surface = load_picture(*t, "gxp\\a.gxp", 0);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->row(0)[0], 4);
    EXPECT_EQ(surface->row(0)[1], 5);
}

TEST(Picture, DrawIntoClipsToTheSurfaceAndLeavesTheRest) {
    TempGameDir dir;
    write_file("gxp/a.gxp", make_picture_file(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    TestGame t;
    auto small = make_surface(2, 2);
    ASSERT_TRUE(draw_picture_into(*t, "gxp\\a.gxp", *small, 0));
    // The cut-off third pixel of row 0 must still be stepped over: without that, this pixel would
    // be 4.
    EXPECT_EQ(small->row(1)[1], 5);
    auto large = make_surface(4, 4);
    blt_fill(*large, 77, nullptr);
    ASSERT_TRUE(draw_picture_into(*t, "gxp\\a.gxp", *large, 0));
    EXPECT_EQ(large->row(2)[2], 9);
    EXPECT_EQ(large->row(3)[3], 77);
    EXPECT_EQ(large->row(0)[3], 77);
}

TEST(Picture, BadFilesAreRejectedButThePaletteStillReadsWithoutTheMagic) {
    TempGameDir dir;
    TestGame t;
    Game& game = *t;
    const std::vector<uint8_t> good = make_picture_file(2, 2, {1, 2, 3, 4}, palette_with_first_entry(10, 20, 30));

    struct BadCase { const char* name; std::vector<uint8_t> bytes; };
    // The palette checks below take cases 0 and 5 by index, so the order of this list matters.
    std::vector<BadCase> cases;
    // Changes a fresh copy of the good file, so that each case is bad in one way only.
    auto with = [&](auto change) { std::vector<uint8_t> f = good; change(f); return f; };
    cases.push_back({"wrong magic", with([](auto& f) { f[0] = 'G'; })});
    cases.push_back({"zero width", with([](auto& f) { f[4] = 0; f[5] = 0; })});
    // 0xFFFF is -1 as a signed 16-bit number.
    cases.push_back({"negative height", with([](auto& f) { f[6] = 0xFF; f[7] = 0xFF; })});
    // The packed data alone would be as long as the whole file, which leaves no room for header
    // and palette.
    cases.push_back({"packed size past the file", with([&](auto& f) { set_u32(f, 8, static_cast<uint32_t>(f.size())); })});
    cases.push_back({"huge packed size", with([](auto& f) { set_u32(f, 8, 0xFFFFFFFFu); })});
    cases.push_back({"cut in the palette", std::vector<uint8_t>(good.begin(), good.begin() + 500)});
    cases.push_back({"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    cases.push_back({"empty", {}});
    for (const BadCase& c : cases) {
        write_file("gxp/bad.gxp", c.bytes);
        EXPECT_EQ(load_picture(game, "gxp\\bad.gxp", 0), nullptr) << c.name;
        auto surface = make_surface(2, 2);
        EXPECT_FALSE(draw_picture_into(game, "gxp\\bad.gxp", *surface, 0)) << c.name;
    }
    EXPECT_EQ(load_picture(game, "gxp\\missing.gxp", 0), nullptr);
    EXPECT_FALSE(load_picture_palette(game, "gxp\\missing.gxp", 0, 16));

    // The palette reader looks at neither magic nor header.
    write_file("gxp/bad.gxp", cases[0].bytes);
    ASSERT_TRUE(load_picture_palette(game, "gxp\\bad.gxp", 0, 1));
    EXPECT_EQ(game.master_palette[0].red, 10);
    EXPECT_EQ(game.master_palette[0].green, 20);
    EXPECT_EQ(game.master_palette[0].blue, 30);
    // A file too short for its palette changes nothing.
    write_file("gxp/bad.gxp", cases[5].bytes);
    game.master_palette[0] = {};
    EXPECT_FALSE(load_picture_palette(game, "gxp\\bad.gxp", 0, 1));
    EXPECT_EQ(game.master_palette[0].red, 0);
}

TEST(Picture, PaletteBandChangesOnlyItsEntries) {
    TempGameDir dir;
    write_file("gxp/pat.gxp", make_plain_picture(1, 1, 1));
    TestGame t;
    Game& game = *t;
    for (auto& entry : game.master_palette) entry = {1, 1, 1, 0};
    ASSERT_TRUE(load_picture_palette(game, "gxp\\pat.gxp", 228, 16));
    EXPECT_EQ(game.master_palette[227].red, 1);
    EXPECT_EQ(game.master_palette[228].red, 0);  // grey ramp entry 0
    // The file's entries count from 0 whatever the band: entry 228 + 15 takes ramp entry 15, the
    // last of the sixteen.
    EXPECT_EQ(game.master_palette[243].red, 15);
    EXPECT_EQ(game.master_palette[244].red, 1);
    // A band of no entries counts as success.
    EXPECT_TRUE(load_picture_palette(game, "gxp\\pat.gxp", 0, 0));
}
