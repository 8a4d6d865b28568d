// The shipped PNG pictures: each has the size the game reads, keeps its
// pixel values inside its palette band, and has its cells where the game
// looks for them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Pixels lie row by row from the top, one palette index per byte, so in a picture 57 wide the
// pixel (34, 2) is at 2 * 57 + 34 = 148. There is no bounds check in at(), so a test must know the
// picture's size before it reads by coordinates.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<png_color> palette;
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Climbs from this source file to the folder above tests, so with an absolute __FILE__ the working
// directory does not matter.
std::string picture_path(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content" / "pictures" / (name + ".png"))
        .string();
}

struct PngBytes {
    std::vector<uint8_t> data;
    size_t pos = 0;
};

// The callback must deliver exactly the bytes asked for. png_error does not return: it jumps back
// to the setjmp in read_picture, so the copy below never runs past the end of the data.
void read_png_bytes(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngBytes*>(png_get_io_ptr(png));
    if (source->pos + length > source->data.size()) png_error(png, "truncated");
    std::memcpy(out, source->data.data() + source->pos, length);
    source->pos += length;
}

// Reads an 8-bit palette PNG; fails the test for anything else.
IndexedPicture read_picture(const std::string& name) {
    PngBytes source;
    std::ifstream file(picture_path(name), std::ios::binary);
    source.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A missing file and a file of no bytes both end here, because the stream then gives nothing.
    if (source.data.empty()) {
        ADD_FAILURE() << name << ".png cannot be read";
        return IndexedPicture{};
    }
    IndexedPicture picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass. Any later libpng error jumps back here with another value;
    // the structures are then freed and the caller gets a picture of 0 x 0.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        ADD_FAILURE() << name << ".png is not a readable PNG";
        return IndexedPicture{};
    }
    png_set_read_fn(png, &source, read_png_bytes);
    png_read_info(png, info);
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE) << name;
    // At 8 bits a pixel is one whole byte, which the row layout below relies on.
    EXPECT_EQ(png_get_bit_depth(png, info), 8) << name;
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    // The entries are copied because libpng owns the memory behind colours and frees it with the
    // structures below.
    picture.palette.assign(colours, colours + count);
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    std::vector<png_bytep> rows(picture.height);
    // Each row pointer leads straight into pixels, so libpng decodes in place. The buffer has its
    // full size before this and must not be resized until the image is read.
    for (int y = 0; y < picture.height; ++y) rows[y] = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
}

// Counts pixels that are not 0, the empty value. Right and bottom are exclusive, so (0, 0, 28, 28)
// covers 784 pixels, and the rectangle must lie inside the picture.
int count_filled(const IndexedPicture& p, int left, int top, int right, int bottom) {
    int filled = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) filled += p.at(x, y) != 0;
    return filled;
}

struct PictureCase {
    const char* name;
    int width;
    int height;
    int highest_value;  // values above this would land outside the band
};

// A limit of 255 cannot be exceeded by a one-byte pixel, so those rows check only the size and the
// palette. Heights above 480 leave room under a full screen for extra blocks, as in opn and cnt.
const PictureCase kPictures[] = {
    {"plr", 57, 440, 47},    {"enm", 132, 125, 47},   {"bmb", 32, 320, 31},    {"pat", 222, 71, 15},
    {"stg0", 680, 240, 99},  {"stg1", 200, 160, 99},  {"stg2", 680, 480, 99},  {"stg3", 168, 128, 99},
    {"stg4", 680, 360, 99},  {"stg5", 680, 480, 99},  {"stg6", 680, 480, 99},  {"opn", 640, 557, 255},
    {"clear", 640, 480, 227}, {"cnt", 640, 600, 255}, {"gov", 640, 480, 255},  {"end0", 640, 180, 255},
    {"end1", 640, 480, 255}, {"end2", 640, 480, 255}, {"end3", 640, 480, 255}, {"end4", 640, 480, 255},
};

// GoogleTest finds this by the argument's namespace and prints the name in messages; without it
// the struct would appear as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class ShippedPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(ShippedPicture, HasItsSizeAndStaysInItsBand) {
    const PictureCase& c = GetParam();
    IndexedPicture p = read_picture(c.name);
    // A picture that could not be read is 0 x 0 and stops here.
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, c.height);
    EXPECT_EQ(p.palette.size(), 256u) << "the picture file carries a whole palette";
    int highest = 0;
    // The cast gives std::max two arguments of one type and makes a failure print a number, not a
    // character.
    for (uint8_t v : p.pixels) highest = std::max(highest, static_cast<int>(v));
    EXPECT_LE(highest, c.highest_value);
}

// The picture's name becomes the end of the test's name, so a new row needs a unique one made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Content, ShippedPicture, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& param_info) { return std::string(param_info.param.name); });

// Every cell that the game copies from a sheet must show something.
TEST(ShippedSheets, EveryCellTheGameReadsIsDrawn) {
    struct Cell {
        const char* sheet;
        int left, top, right, bottom;
    };
    std::vector<Cell> cells;
    // Ten cells, each 44 rows tall; the last covers rows 396 to 439 and ends at the sheet's height
    // of 440.
    for (int n = 0; n < 10; ++n) cells.push_back({"plr", 0, 44 * n, 17, 44 * n + 44});
    for (int facing = 0; facing < 2; ++facing) {
        // The second facing repeats the layout 220 rows lower, so every row below is counted from
        // b.
        int b = 220 * facing;
        cells.push_back({"plr", 17, b, 34, b + 38});
        cells.push_back({"plr", 17, b + 38, 34, b + 74});
        cells.push_back({"plr", 17, b + 74, 57, b + 93});
        for (int n = 0; n < 4; ++n) cells.push_back({"plr", 34, b + 11 * n, 57, b + 11 * n + 11});
    }
    cells.insert(cells.end(), {{"enm", 0, 0, 28, 28},
                               {"enm", 0, 28, 32, 60},
                               {"enm", 0, 60, 19, 79},
                               {"enm", 19, 60, 32, 67},
                               {"enm", 19, 67, 32, 74},
                               {"enm", 0, 79, 32, 102},
                               {"enm", 0, 102, 32, 125},
                               {"enm", 32, 0, 132, 100},
                               {"pat", 0, 17, 106, 43}});
    // Ten squares of 32; the last ends at row 320, the height of the sheet.
    for (int t = 0; t < 10; ++t) cells.push_back({"bmb", 0, 32 * t, 32, 32 * t + 32});
    for (int d = 0; d < 10; ++d) cells.push_back({"pat", 16 * d, 0, 16 * d + 16, 17});
    // The pieces are 16 wide but only 15 apart, so neighbours share a column. The last one ends at
    // 177 + 45 = 222, the sheet's width.
    for (int k = 0; k < 4; ++k) cells.push_back({"pat", 161 + 15 * k, 0, 177 + 15 * k, 16});

    std::string loaded;
    IndexedPicture sheet;
    for (const Cell& c : cells) {
        // A sheet is decoded again only when the name changes from one cell to the next, so cells
        // of one sheet are best kept together. Pat comes up on both sides of bmb and is read
        // twice.
        if (loaded != c.sheet) {
            sheet = read_picture(c.sheet);
            loaded = c.sheet;
        }
        // These two checks keep count_filled inside the pixel buffer, so they must stop the test
        // and not just record a failure.
        ASSERT_GE(sheet.width, c.right);
        ASSERT_GE(sheet.height, c.bottom);
        EXPECT_GT(count_filled(sheet, c.left, c.top, c.right, c.bottom), 0)
            << c.sheet << " cell (" << c.left << ", " << c.top << ")";
    }
}

TEST(ShippedSheets, PatternCellsFitHowTheyAreDrawn) {
    IndexedPicture pat = read_picture("pat");
    // the kill icon is copied without colour key: a 0 in it would show the stage's entry 0
    EXPECT_EQ(count_filled(pat, 0, 43, 28, 71), 28 * 28);
    // the label's pieces overlap by one column: keep those columns empty so no letter is cut
    for (int k = 1; k < 4; ++k) EXPECT_EQ(count_filled(pat, 161 + 15 * k, 0, 162 + 15 * k, 16), 0) << k;
    // the bars fill the frame's inside (3, 3)-(103, 23) after it is drawn; the rim must be there
    EXPECT_GT(count_filled(pat, 0, 17, 106, 20), 100);
}

// The colours are looked up by fixed palette positions, so moving entries 31 or 34 in the sheet
// breaks this test even if the picture looks the same. The sums are done in int and cannot wrap at
// 255.
TEST(ShippedSheets, BarColoursAreEnergyGreenAndWarningRed) {
    IndexedPicture plr = read_picture("plr");
    ASSERT_EQ(plr.palette.size(), 256u);
    const png_color energy = plr.palette[34];
    const png_color lost = plr.palette[31];
    EXPECT_GT(energy.green, energy.red + 60);
    EXPECT_GT(energy.green, energy.blue + 60);
    EXPECT_GT(lost.red, lost.green + 80);
}

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const png_color& c) {
    // Undoes the sRGB curve for one channel: a straight line for dark values, a power above. 10
    // gives 0.0392 / 12.92, about 0.003, and 255 gives 1.
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// The order of the colours does not matter. Black against white gives 1.05 / 0.05 = 21 and equal
// colours give 1; the 0.05 also keeps the divisor above zero.
double contrast_ratio(const png_color& a, const png_color& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The player's shot, drawn over every colour of every stage's backdrop, keeps
// a contrast ratio of 4 or more through its rim or its core, whichever is
// the stronger there; and its core is warm, unlike the pale skies and ice.
TEST(ShippedStages, TheShotStandsOutOnEveryBackdrop) {
    IndexedPicture plr = read_picture("plr");
    ASSERT_EQ(plr.palette.size(), 256u);
    std::vector<png_color> shot;
    // The rectangle is the first of the 23 x 11 cells checked in the sheet test; empty pixels are
    // skipped.
    for (int y = 0; y < 11; ++y)
        for (int x = 34; x < 57; ++x)
            if (plr.at(x, y) != 0) shot.push_back(plr.palette[plr.at(x, y)]);
    // The searches below return the end iterator for an empty list, which must not be
    // dereferenced.
    ASSERT_FALSE(shot.empty());
    const auto by_light = [](const png_color& a, const png_color& b) { return luminance(a) < luminance(b); };
    // Rim and core are found by brightness alone: the darkest and the lightest colour of the shot.
    const png_color rim = *std::min_element(shot.begin(), shot.end(), by_light);
    const png_color core = *std::max_element(shot.begin(), shot.end(), by_light);
    EXPECT_GT(core.red, core.blue + 20) << "the core is not warm";
    for (int n = 0; n < 7; ++n) {
        IndexedPicture stage = read_picture("stg" + std::to_string(n));
        ASSERT_EQ(stage.palette.size(), 256u);
        // Marks the palette values that really occur, so each is tested once and unused entries
        // cannot fail the stage. Columns 0 to 39 are left out because the block is drawn there.
        std::vector<bool> used(256, false);
        for (int y = 0; y < stage.height; ++y)
            for (int x = 40; x < stage.width; ++x) used[stage.at(x, y)] = true;
        for (int v = 0; v < 256; ++v) {
            if (!used[v]) continue;
            const png_color& c = stage.palette[v];
            // With a black rim, a backdrop of luminance 0.15 sits right at the limit: 0.20 / 0.05
            // = 4.
            const double best = std::max(contrast_ratio(rim, c), contrast_ratio(core, c));
            EXPECT_GE(best, 4.0) << "stage " << n << ", backdrop colour " << v << " (" << int(c.red) << ", "
                                 << int(c.green) << ", " << int(c.blue) << ")";
        }
    }
}

TEST(ShippedStages, BlockLeavesItsCornersClearAndFillsItsFaces) {
    for (int n = 0; n < 7; ++n) {
        IndexedPicture p = read_picture("stg" + std::to_string(n));
        ASSERT_GE(p.width, 40);
        // the triangles left and right of the slanted faces are transparent
        EXPECT_EQ(p.at(0, 0), 0) << n;
        EXPECT_EQ(p.at(39, 39), 0) << n;
        // front face, top face and side face are solid
        EXPECT_EQ(count_filled(p, 0, 8, 32, 40), 32 * 32) << n;
        // The top and side faces are sampled at one pixel each, above and to the right of the 32 x
        // 32 front face.
        EXPECT_NE(p.at(20, 4), 0) << n;
        EXPECT_NE(p.at(36, 20), 0) << n;
    }
}

TEST(ShippedStages, TheBossArenaGivesTheChargeSomethingToLightUp) {
    IndexedPicture p = read_picture("stg6");
    int glowing = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 40; x < p.width; ++x) glowing += p.at(x, y) >= 63;
    // More than 15360 backdrop pixels, a twentieth of a 640 x 480 screen, must have a value of 63
    // or higher.
    EXPECT_GT(glowing, 640 * 480 / 20);
}

// Blocks copied over a screen must carry the background they land on.
TEST(ShippedScenes, OverlayBlocksMatchTheScreenAroundThem) {
    IndexedPicture opn = read_picture("opn");
    int same = 0;
    // Row 480 is the first one below the visible screen and holds the top of the block; it is
    // compared with the place at (125, 353). A tenth may differ: at least 330 of the 366 pixels
    // must match.
    for (int x = 0; x < 366; ++x) same += opn.at(x, 480) == opn.at(125 + x, 353);
    EXPECT_GT(same, 366 * 9 / 10) << "the blinking block's top row differs from the title below it";

    IndexedPicture cnt = read_picture("cnt");
    same = 0;
    for (int x = 0; x < 472; ++x) same += cnt.at(x, 480) == cnt.at(81 + x, 290);
    EXPECT_GT(same, 472 * 9 / 10) << "the give-up block's top row differs from the continue screen";
}

// The tally row (TIME from x 200, the digits the game stamps up to x 456, and
// the FRAMES label after them) lies on the panel's fill from end to end.
TEST(ShippedScenes, StageClearPanelHoldsTheWholeTallyRow) {
    IndexedPicture clear = read_picture("clear");
    // The fill is taken from the panel itself, so the test does not depend on which palette entry
    // it uses.
    const uint8_t fill = clear.at(300, 345);
    for (int x = 192; x < 508; ++x) {
        EXPECT_EQ(clear.at(x, 345), fill) << "above the tally at x " << x;
        EXPECT_EQ(clear.at(x, 372), fill) << "below the tally at x " << x;
    }
    int label = 0;
    // The label's area is 46 x 16 = 736 pixels; anything unlike the fill counts as lettering.
    for (int y = 352; y < 368; ++y)
        for (int x = 462; x < 508; ++x) label += clear.at(x, y) != fill;
    EXPECT_GT(label, 40) << "no FRAMES label";
}

TEST(ShippedScenes, EndingLinesSitOnTheColourTheScreenIsFilledWith) {
    IndexedPicture end0 = read_picture("end0");
    for (int line = 0; line < 3; ++line) {
        // The picture is three strips of 60 rows: the first two lie on value 254, the third on 0.
        // Only the top and bottom row of each strip are sampled, at every seventh column.
        const uint8_t fill = line < 2 ? 254 : 0;
        for (int x = 0; x < 640; x += 7) {
            EXPECT_EQ(end0.at(x, 60 * line), fill) << "line " << line;
            EXPECT_EQ(end0.at(x, 60 * line + 59), fill) << "line " << line;
        }
        EXPECT_GT(count_filled(end0, 0, 60 * line, 640, 60 * line + 60), 0);
    }
    // On the first two strips the fill is not 0, so count_filled cannot tell letters from
    // background there; pixels unlike 254 are counted instead.
    int text = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 640; ++x) text += end0.at(x, y) != 254;
    EXPECT_GT(text, 500) << "the first two lines hold text";
}

}  // namespace
