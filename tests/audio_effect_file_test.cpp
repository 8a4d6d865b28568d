// The effect file reader and the conversion of an effect for the output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mix/effect_buffer.h"
#include "mix/effect_file.h"
#include "support/audio_fixtures.h"

namespace {

// Hand-built effect files go in as byte vectors, and the checks look at what parse_effect_file
// reads from them and what create_effect_buffer makes of the result. The helpers below append, cut
// or overwrite bytes of a well-formed file, so a bad case differs from a good one in a known
// place. The buffer tests skip the parser: pcm_file fills in an EffectFile directly, and a test
// then changes single fields to reach one rule at a time. A parsed file only refers to its sample
// bytes, so the vector behind it has to live as long as those bytes are read.
const std::vector<uint8_t> pcm_format = make_format(1, 1, 22050, 16);
const std::vector<uint8_t> four_samples = pcm16_bytes({100, -200, 300, -400});

std::vector<uint8_t> with_bytes(std::vector<uint8_t> head, const std::vector<uint8_t>& tail) {
    // The head is taken by value, so shared constants such as pcm_format stay unchanged for the
    // other cases.
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t drop) {
    // The drop must not exceed the size: the subtraction is unsigned and would turn into a huge
    // length.
    bytes.resize(bytes.size() - drop);
    return bytes;
}

std::vector<uint8_t> set32(std::vector<uint8_t> bytes, size_t at, uint32_t v) {
    // Writes the low byte first, as RIFF stores its numbers. The four bytes must already exist,
    // since nothing is inserted: 0x58464952 at 0 turns the leading RIFF into RIFX.
    for (int k = 0; k < 4; ++k) bytes[at + k] = (v >> (8 * k)) & 0xFF;
    return bytes;
}

struct FileCase {
    const char* name;
    std::vector<uint8_t> file;
    // Whether the parser should return a value at all; what it holds is checked in the separate
    // tests below.
    bool loads;
};

std::vector<FileCase> file_cases() {
    // A format with tag 2 must carry a 16-bit count of extra bytes after its 16 fixed bytes, and
    // that many bytes after the count. {2, 0, 7, 7} meets this, while {200, 0, 1} claims 200 and
    // has one.
    const std::vector<uint8_t> adpcm = make_format(2, 1, 22050, 4);
    // Offsets used in the edits: the form size is at 4, the first chunk's id at 12 and its size at
    // 16. A form size of 4 covers just the GXFS type, leaving both chunks outside. With 0xFFFFFFF4
    // as chunk size, a 32-bit step from 20 would wrap to 8. Data cut short still loads, but a
    // format cut short does not.
    return {
        {"format_then_data", make_riff("GXFS", {{"f.f.", pcm_format}, {"d.d.", four_samples}}), true},
        {"data_before_format", make_riff("GXFS", {{"d.d.", four_samples}, {"f.f.", pcm_format}}), true},
        {"odd_chunk_with_pad_skipped",
         make_riff("GXFS", {{"note", {1, 2, 3}}, {"f.f.", pcm_format}, {"LIST", {}}, {"d.d.", four_samples}}), true},
        {"pcm_format_of_18_bytes", make_riff("GXFS", {{"f.f.", with_bytes(pcm_format, {0xFF, 0xFF})}, {"d.d.", four_samples}}),
         true},
        {"other_tag_with_extra_bytes",
         make_riff("GXFS", {{"f.f.", with_bytes(adpcm, {2, 0, 7, 7})}, {"d.d.", four_samples}}), true},
        {"data_chunk_past_end_of_file", cut(make_riff("GXFS", {{"f.f.", pcm_format}, {"d.d.", four_samples}}), 3), true},

        {"standard_wave_file", make_riff("WAVE", {{"fmt ", pcm_format}, {"data", four_samples}}), false},
        {"wave_chunks_in_gxfs_form", make_riff("GXFS", {{"fmt ", pcm_format}, {"data", four_samples}}), false},
        {"not_riff", set32(make_riff("GXFS", {{"f.f.", pcm_format}, {"d.d.", four_samples}}), 0, 0x58464952), false},
        {"shorter_than_a_form_header", {'R', 'I', 'F', 'F', 8, 0, 0, 0, 'G', 'X'}, false},
        {"empty_file", {}, false},
        {"no_format_chunk", make_riff("GXFS", {{"d.d.", four_samples}}), false},
        {"no_data_chunk", make_riff("GXFS", {{"f.f.", pcm_format}}), false},
        {"format_chunk_of_14_bytes", make_riff("GXFS", {{"f.f.", cut(pcm_format, 2)}, {"d.d.", four_samples}}), false},
        {"format_chunk_cut_by_end_of_file", cut(make_riff("GXFS", {{"d.d.", four_samples}, {"f.f.", pcm_format}}), 6), false},
        {"other_tag_without_extra_size", make_riff("GXFS", {{"d.d.", four_samples}, {"f.f.", adpcm}}), false},
        {"other_tag_extra_bytes_past_end_of_file",
         cut(make_riff("GXFS", {{"d.d.", four_samples}, {"f.f.", with_bytes(adpcm, {200, 0, 1})}}), 1), false},
        // The form's own size bounds the search, as the chunks it claims.
        {"chunks_outside_the_form", set32(make_riff("GXFS", {{"f.f.", pcm_format}, {"d.d.", four_samples}}), 4, 4), false},
        // A huge size must end the walk, not wrap it round to the start.
        {"skipped_chunk_of_huge_size",
         set32(make_riff("GXFS", {{"junk", {}}, {"f.f.", pcm_format}, {"d.d.", four_samples}}), 16, 0xFFFFFFF4), false},
    };
}

class EffectFileCase : public testing::TestWithParam<FileCase> {};

TEST_P(EffectFileCase, LoadsOnlyWellFormedFiles) {
    const FileCase& c = GetParam();
    EXPECT_EQ(parse_effect_file(c.file).has_value(), c.loads);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, EffectFileCase, testing::ValuesIn(file_cases()),
                         [](const testing::TestParamInfo<FileCase>& param_info) { return std::string(param_info.param.name); });

TEST(EffectFile, ReadsTheFormatAndTheDataWhereverTheyLie) {
    // The one-byte chunk in between has an odd size, so the format is found only if the pad byte
    // after it is skipped too. The vector is named because the parsed data points into it.
    const std::vector<uint8_t> file =
        make_riff("GXFS", {{"d.d.", four_samples}, {"pad!", {9}}, {"f.f.", with_bytes(make_format(1, 2, 11025, 8), {1, 2})}});
    const auto parsed = parse_effect_file(file);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->format.format_tag, 1);
    EXPECT_EQ(parsed->format.channels, 2);
    EXPECT_EQ(parsed->format.samples_per_second, 11025u);
    EXPECT_EQ(parsed->format.average_bytes_per_second, 22050u);
    EXPECT_EQ(parsed->format.block_alignment, 2);
    EXPECT_EQ(parsed->format.bits_per_sample, 8);
    // The two bytes after the 16 fixed ones would read as an extra size of 513, but for tag 1 they
    // are ignored, so the file loads and no extra bytes are kept.
    EXPECT_TRUE(parsed->format.extra.empty());
    EXPECT_EQ(parsed->data_size, 8u);
    EXPECT_EQ(std::vector<uint8_t>(parsed->data.begin(), parsed->data.end()), four_samples);
}

TEST(EffectFile, ShortDataChunkKeepsItsClaimedSizeAndDeliversWhatIsThere) {
    // Just the sizes may be looked at here: the bytes passed in are a temporary, gone once this
    // statement ends.
    const auto parsed = parse_effect_file(cut(make_riff("GXFS", {{"f.f.", pcm_format}, {"d.d.", four_samples}}), 3));
    ASSERT_TRUE(parsed);
    // Eight bytes were claimed and three cut off the end, so five remain. The claimed size is kept
    // because it sets the length of the buffer made later.
    EXPECT_EQ(parsed->data_size, 8u);
    EXPECT_EQ(parsed->data.size(), 5u);
}

// The file's data refers to `data`, which must outlive it.
EffectFile pcm_file(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data) {
    EffectFile file;
    file.format.format_tag = 1;
    file.format.channels = channels;
    file.format.samples_per_second = rate;
    // Computed in unsigned 32 bits, so the absurd rate below wraps instead of overflowing; that
    // case is to be refused for its rate.
    file.format.average_bytes_per_second = rate * channels * bits / 8;
    file.format.block_alignment = static_cast<uint16_t>(channels * bits / 8);
    file.format.bits_per_sample = bits;
    // Claimed and delivered sizes start out equal; tests of short or oversized files raise or
    // lower the claim afterwards.
    file.data_size = static_cast<uint32_t>(data.size());
    file.data = data;
    return file;
}

TEST(EffectBuffer, RefusesFormatsTheDeviceCannotPlay) {
    // Enough bytes for every accepted case, so a refusal comes from the format and not from the
    // size of the data.
    const std::vector<uint8_t> data(64, 0);
    struct Case {
        const char* what;
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        // Added to the block alignment that pcm_file worked out, to make it disagree with channels
        // and bits.
        int block_change;
        bool accepted;
    };
    // The rates sit on both sides of each limit: 100 and 100000 are accepted, 99 and 100001
    // refused.
    const Case cases[] = {
        {"mono 16-bit", 1, 22050, 16, 0, true},     {"stereo 8-bit", 2, 8000, 8, 0, true},
        {"slowest rate", 1, 100, 8, 0, true},       {"fastest rate", 2, 100000, 16, 0, true},
        {"no channels", 0, 22050, 16, 0, false},    {"three channels", 3, 22050, 16, 0, false},
        {"rate too low", 1, 99, 16, 0, false},      {"rate too high", 1, 100001, 16, 0, false},
        {"absurd rate", 1, 0xFFFFFFFF, 16, 0, false}, {"24-bit", 1, 22050, 24, 0, false},
        {"block too large", 1, 22050, 16, 2, false}, {"block of zero", 1, 22050, 16, -2, false},
    };
    for (const Case& c : cases) {
        EffectFile file = pcm_file(c.channels, c.rate, c.bits, data);
        // For mono 16-bit the right alignment is 2, so a change of 2 gives 4 and a change of -2
        // gives 0.
        file.format.block_alignment = static_cast<uint16_t>(file.format.block_alignment + c.block_change);
        EXPECT_EQ(create_effect_buffer(file, 22050).has_value(), c.accepted) << c.what;
    }
}

TEST(EffectBuffer, RefusesBuffersTooSmallOrTooLarge) {
    const std::vector<uint8_t> data(4, 0);
    EffectFile file = pcm_file(1, 22050, 16, data);
    EXPECT_TRUE(create_effect_buffer(file, 22050));
    // The claimed size decides, not the delivered bytes: four are still there, yet a claim of 2 is
    // refused where 4 was accepted.
    file.data_size = 2;
    EXPECT_FALSE(create_effect_buffer(file, 22050));
    file.data_size = 0x10000000;  // past the largest buffer; only 4 bytes were delivered
    EXPECT_FALSE(create_effect_buffer(file, 22050));
    // Slow effects grow at the output rate: 0x100000 frames at 100 Hz would be hours long.
    EffectFile slow = pcm_file(1, 100, 8, data);
    // One byte is one frame here, so 1048576 frames at 100 Hz become about 231 million at 22050
    // Hz. The claim alone is far below the one refused above, so the limit has to be applied after
    // the change of rate.
    slow.data_size = 0x100000;
    EXPECT_FALSE(create_effect_buffer(slow, 22050));
}

TEST(EffectBuffer, SameRateMonoIsCopiedExactlyToBothSides) {
    const std::vector<uint8_t> data = pcm16_bytes({0, 32767, -32768, 5});
    const auto buffer = create_effect_buffer(pcm_file(1, 22050, 16, data), 22050);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->frames, 4);
    // Samples are interleaved left, right, so four mono frames give eight values. Both ends of the
    // 16-bit range must pass unchanged.
    EXPECT_EQ(buffer->samples, (std::vector<int16_t>{0, 0, 32767, 32767, -32768, -32768, 5, 5}));
}

TEST(EffectBuffer, EightBitSamplesAreUnsignedAndStereoKeepsItsSides) {
    // The temporary bytes live until the end of this statement, which is long enough because the
    // buffer holds its own samples.
    const auto buffer = create_effect_buffer(pcm_file(2, 22050, 8, {128, 255, 0, 64}), 22050);
    ASSERT_TRUE(buffer);
    // Each byte becomes (value - 128) * 256: 255 gives 32512, 0 gives -32768 and 64 gives -16384.
    EXPECT_EQ(buffer->samples, (std::vector<int16_t>{0, 32512, -32768, -16384}));
}

TEST(EffectBuffer, OtherRatesAreResampledToTheOutputRate) {
    const std::vector<uint8_t> data = pcm16_bytes({0, 1000, 2000, 3000});
    const auto doubled = create_effect_buffer(pcm_file(1, 11025, 16, data), 22050);
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->frames, 8);
    // Each output frame advances half a source frame, and values in between are interpolated:
    // frame 1 lies midway between 0 and 1000, giving 500. Frame 7 falls at 3.5, past the last
    // sample, and holds 3000.
    const std::vector<int16_t> left = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};
    for (size_t i = 0; i < left.size(); ++i) EXPECT_EQ(doubled->samples[i * 2], left[i]) << i;

    const auto halved = create_effect_buffer(pcm_file(1, 44100, 16, data), 22050);
    ASSERT_TRUE(halved);
    // Each output frame advances two source frames, so samples 0 and 2 are taken as they are,
    // without averaging in their neighbours.
    EXPECT_EQ(halved->samples, (std::vector<int16_t>{0, 0, 2000, 2000}));

    // The output may run at a rate of the device's choosing.
    const auto at_48k = create_effect_buffer(pcm_file(1, 22050, 16, std::vector<uint8_t>(2 * 22050, 0)), 48000);
    ASSERT_TRUE(at_48k);
    EXPECT_EQ(at_48k->frames, 48000);
}

TEST(EffectBuffer, ShortFileLeavesTheRestOfTheBufferSilent) {
    const std::vector<uint8_t> data = pcm16_bytes({7, 7});
    EffectFile file = pcm_file(1, 22050, 16, data);
    file.data_size = 200;
    const auto buffer = create_effect_buffer(file, 22050);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->frames, 100);
    // The length follows the claim, 200 / 2 = 100 frames, but samples are stored just for the two
    // delivered frames, two sides each. A reader of the buffer must check the end of samples
    // separately from frames.
    EXPECT_EQ(buffer->samples.size(), 4u);
}

TEST(EffectBuffer, FormatWithoutADecoderLoadsAndPlaysNothing) {
    const std::vector<uint8_t> data = pcm16_bytes({7, 7, 7, 7});
    EffectFile file = pcm_file(1, 22050, 16, data);
    // The other fields stay those of valid PCM, so the tag alone makes the difference.
    file.format.format_tag = 2;
    const auto buffer = create_effect_buffer(file, 22050);
    // An effect that cannot be decoded still counts as loaded, with no frames, so it does not read
    // as a failed load.
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->frames, 0);
    EXPECT_TRUE(buffer->samples.empty());
}

}  // namespace
