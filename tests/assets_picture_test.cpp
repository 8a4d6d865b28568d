// Pictures made from indexed PNGs and back: bands, palettes, packing, and
// PNG or picture files that must be refused.
#include <gtest/gtest.h>
#include <lodepng.h>

#include "gfx/picture.h"
#include "picture_encode.h"
#include "picture_png.h"

namespace {

// An indexed PNG with `entries` palette colours (entry i = (i, 2i, 3i)).
Bytes make_png(unsigned width, unsigned height, const std::vector<uint8_t>& pixels, int entries,
               unsigned bit_depth = 8) {
    lodepng::State state;
    // Left on, this lets lodepng choose a colour type and bit depth itself, and the PNG might no
    // longer be the indexed one the test asked for.
    state.encoder.auto_convert = 0;
    // The raw input and the PNG are described separately, and both need the same palette for the
    // indices to pass through unchanged.
    for (LodePNGColorMode* mode : {&state.info_raw, &state.info_png.color}) {
        mode->colortype = LCT_PALETTE;
        mode->bitdepth = bit_depth;
        for (int i = 0; i < entries; ++i) {
            // The casts wrap for high entries: entry 100 gets blue 300 - 256 = 44.
            lodepng_palette_add(mode, static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(3 * i), 255);
        }
    }
    std::vector<unsigned char> raw = pixels;
    if (bit_depth < 8) {  // pack the indices as one bit stream, as the encoder takes them
        // Rounded up to whole bytes: ten 2-bit pixels are 20 bits, which take 3 bytes.
        raw.assign((pixels.size() * bit_depth + 7) / 8, 0);
        for (size_t i = 0; i < pixels.size(); ++i) {
            const size_t bit = i * bit_depth;
            // The first pixel goes into the highest bits. With 2-bit indices pixel 5 starts at bit
            // 10, so it lands in byte 1 shifted left by 8 - 2 - 2 = 4.
            raw[bit / 8] |= static_cast<uint8_t>(pixels[i] << (8 - bit_depth - bit % 8));
        }
    }
    std::vector<unsigned char> png;
    EXPECT_EQ(lodepng::encode(png, raw, width, height, state), 0u);
    return png;
}

PictureImage decode(const Bytes& file) {
    PictureImage image;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(decode_picture(file.data(), file.size(), image));
    return image;
}

TEST(AssetsPicture, PngBecomesPictureWithItsPaletteAndBackAgain) {
    const std::vector<uint8_t> pixels = {0, 1, 2, 3, 3, 3, 3, 3, 9, 9, 1, 0};
    Bytes picture;
    std::string error;
    ASSERT_TRUE(picture_from_png(make_png(4, 3, pixels, 10), PictureBand::stage, picture, error)) << error;

    const PictureImage image = decode(picture);
    EXPECT_EQ(image.header.width, 4);
    EXPECT_EQ(image.header.height, 3);
    EXPECT_EQ(image.pixels, pixels);
    // 784 bytes come before the packed pixels, 768 of them being the palette of 256 three-byte
    // colours.
    EXPECT_EQ(picture.size(), 784u + image.header.packed_size);
    EXPECT_EQ(image.palette[3 * 9 + 2], 27);   // entry 9 blue = 3 x 9
    for (int i = 3 * 10; i < 768; ++i) ASSERT_EQ(image.palette[i], 0) << "entries past the PNG's palette are 0";

    Bytes png;
    ASSERT_TRUE(picture_to_png(picture, png, error)) << error;
    Bytes again;
    // Read back under another band than the first time. The files must still match byte for byte,
    // so the band may decide what is accepted but must leave no trace in the picture.
    ASSERT_TRUE(picture_from_png(png, PictureBand::full, again, error)) << error;
    EXPECT_EQ(again, picture);
}

TEST(AssetsPicture, SmallBitDepthsAreSpreadToOneBytePerPixel) {
    // A row of five 2-bit pixels takes 10 bits, which PNG pads to 16. A reader that forgot the
    // padding would shift the whole second row.
    const std::vector<uint8_t> pixels = {1, 0, 3, 2, 0, 1, 2, 3, 3, 3};  // 5 x 2, 2-bit indices
    Bytes picture;
    std::string error;
    ASSERT_TRUE(picture_from_png(make_png(5, 2, pixels, 4, 2), PictureBand::pat, picture, error)) << error;
    EXPECT_EQ(decode(picture).pixels, pixels);
}

// `highest` is the largest palette index the band accepts; one more must be refused.
struct BandCase {
    PictureBand band;
    int highest;
};

TEST(AssetsPicture, EachBandTakesItsHighestValueAndRefusesOneMore) {
    const BandCase cases[] = {{PictureBand::stage, 99}, {PictureBand::plr, 47},  {PictureBand::enm, 47},
                              {PictureBand::bmb, 31},   {PictureBand::pat, 15},  {PictureBand::clear, 227}};
    for (const BandCase& c : cases) {
        SCOPED_TRACE(band_name(c.band));
        Bytes picture;
        std::string error;
        // The PNG has all 256 palette entries, so an index is refused for its band and never for
        // lacking a colour.
        const std::vector<uint8_t> fits = {0, static_cast<uint8_t>(c.highest)};
        EXPECT_TRUE(picture_from_png(make_png(2, 1, fits, 256), c.band, picture, error)) << band_name(c.band);
        // The offending index is the last of a 2 x 2 picture, at column 1 and row 1, which the
        // message has to name.
        const std::vector<uint8_t> beyond = {0, 1, 0, static_cast<uint8_t>(c.highest + 1)};
        EXPECT_FALSE(picture_from_png(make_png(2, 2, beyond, 256), c.band, picture, error)) << band_name(c.band);
        EXPECT_NE(error.find("(1, 1)"), std::string::npos) << error;
    }
    Bytes picture;
    std::string error;
    // The full band has no refusal to test, as a byte cannot hold an index above 255.
    EXPECT_TRUE(picture_from_png(make_png(1, 1, {255}, 256), PictureBand::full, picture, error));
    EXPECT_EQ(decode(picture).pixels, std::vector<uint8_t>{255});
}

TEST(AssetsPicture, PackingRoundTripsRunsLongerThan255AndLone255s) {
    // The runs are 10 sevens, two 255s, 288 sevens, one 4, 299 sevens and a final 255, 601 pixels
    // in all. Two runs exceed what a one-byte count can hold, and the last pixel checks that a
    // lone 255 survives at the very end.
    std::vector<uint8_t> pixels(600, 7);
    pixels[10] = 255;
    pixels[11] = 255;
    pixels[300] = 4;
    pixels.push_back(255);
    const Bytes packed = pack_run_length(pixels.data(), pixels.size());
    EXPECT_LT(packed.size(), 30u);
    std::vector<uint8_t> unpacked(pixels.size());
    unpack_pixels(packed.data(), packed.size(), unpacked.data(), unpacked.size());
    EXPECT_EQ(unpacked, pixels);
}

TEST(AssetsPicture, BadPngsAreRefusedWithAReason) {
    const Bytes good = make_png(4, 4, std::vector<uint8_t>(16, 1), 2);
    Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes picture;
    std::string error;
    EXPECT_FALSE(picture_from_png(truncated, PictureBand::full, picture, error));
    EXPECT_FALSE(picture_from_png(Bytes{}, PictureBand::full, picture, error));

    // A valid PNG of 2 x 2 pixels with three bytes each; the message must say that an indexed one
    // is wanted.
    lodepng::State true_colour;
    true_colour.encoder.auto_convert = 0;
    true_colour.info_raw.colortype = LCT_RGB;
    true_colour.info_png.color.colortype = LCT_RGB;
    std::vector<unsigned char> rgb;
    ASSERT_EQ(lodepng::encode(rgb, std::vector<unsigned char>(4 * 3, 200), 2, 2, true_colour), 0u);
    EXPECT_FALSE(picture_from_png(rgb, PictureBand::full, picture, error));
    EXPECT_NE(error.find("indexed"), std::string::npos) << error;

    // A header claiming 40000 x 1 is refused before anything is decoded.
    Bytes huge = good;
    // The width is stored high byte first at offset 16, after the 8-byte signature and the chunk's
    // length and name: 0x9C40 = 40000.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x9C, huge[19] = 0x40;  // IHDR width
    huge[20] = 0, huge[21] = 0, huge[22] = 0, huge[23] = 1;
    EXPECT_FALSE(picture_from_png(huge, PictureBand::full, picture, error));
}

TEST(AssetsPicture, BadPictureFilesAreRefusedByTheConverter) {
    Bytes picture;
    std::string error;
    ASSERT_TRUE(picture_from_png(make_png(3, 3, std::vector<uint8_t>(9, 2), 3), PictureBand::full, picture, error));
    Bytes png;
    // 700 bytes end before the 784 that precede the pixels.
    Bytes short_file(picture.begin(), picture.begin() + 700);
    EXPECT_FALSE(picture_to_png(short_file, png, error));
    Bytes wrong_magic = picture;
    wrong_magic[0] = 'G';
    EXPECT_FALSE(picture_to_png(wrong_magic, png, error));
    Bytes oversized = picture;
    oversized[4] = 0xFF, oversized[5] = 0x7F, oversized[6] = 0xFF, oversized[7] = 0x7F;  // 32767 x 32767
    EXPECT_FALSE(picture_to_png(oversized, png, error));
    Bytes negative = picture;
    // Sets the sign bit of the 16-bit width: 3 becomes 0x8003, which is -32765.
    negative[5] = 0x80;
    EXPECT_FALSE(picture_to_png(negative, png, error));
}

}  // namespace
