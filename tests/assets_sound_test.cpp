// Effects: wave files into the game's effect files and back, the readers'
// refusals, and the synthesiser that makes the effects.
#include <gtest/gtest.h>

#include <cstring>

#include "effect_file.h"
#include "synth.h"

namespace {

// Even lengths keep the default sample format. The sample values are a pattern, i x 7 modulo 256,
// so that a shifted or dropped byte shows up in a comparison.
PcmSound tiny_sound(size_t bytes) {
    PcmSound sound;
    for (size_t i = 0; i < bytes; ++i) sound.samples.push_back(static_cast<uint8_t>(i * 7));
    if (bytes % 2 != 0) {  // 8-bit mono, so that an odd length is a whole number of samples
        sound.bits_per_sample = 8;
        sound.block_align = 1;
        // With one byte a sample and one channel, the byte rate equals the sample rate.
        sound.bytes_per_second = sound.samples_per_second;
    }
    return sound;
}

// Overwrites four bytes in place, lowest byte first as RIFF stores them; the file must already
// reach past `at` + 3.
void set_u32(Bytes& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(AssetsEffect, WaveBecomesEffectAndBack) {
    // One even and one odd length, because RIFF chunks are padded to an even size.
    for (size_t bytes : {size_t{6}, size_t{7}}) {
        const PcmSound sound = tiny_sound(bytes);
        const Bytes effect = write_effect(sound);
        ASSERT_EQ(std::memcmp(effect.data() + 8, "GXFSf.f.", 8), 0);
        EXPECT_EQ(effect.size() % 2, 0u) << "odd data is padded";
        PcmSound read;
        std::string error;
        ASSERT_TRUE(read_effect(effect, read, error)) << error;
        // Seven bytes are stored as eight, and the pad byte must not come back as a sample.
        EXPECT_EQ(read.samples, sound.samples);
        EXPECT_EQ(read.bits_per_sample, sound.bits_per_sample);
        PcmSound back;
        ASSERT_TRUE(read_wave(write_wave(read), back, error)) << error;
        EXPECT_EQ(back.samples, sound.samples);
    }
}

// "d.d." before "f.f.", with an unknown odd-sized chunk in front of both.
TEST(AssetsEffect, ChunksAreFoundInAnyOrderPastOtherChunks) {
    const Bytes normal = write_effect(tiny_sound(4));
    // The junk chunk declares 3 bytes and is followed by a pad byte. A reader that steps by the
    // declared size alone lands one byte early and misses the chunks after it.
    Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'G', 'X', 'F', 'S', 'j', 'u', 'n', 'k', 3, 0, 0, 0, 1, 2, 3, 0};
    file.insert(file.end(), normal.begin() + 36, normal.end());       // d.d.
    file.insert(file.end(), normal.begin() + 12, normal.begin() + 36);  // f.f.
    // The RIFF size leaves out the first 8 bytes, and can only be filled in once all chunks are in
    // place.
    set_u32(file, 4, static_cast<uint32_t>(file.size() - 8));
    PcmSound read;
    std::string error;
    ASSERT_TRUE(read_effect(file, read, error)) << error;
    EXPECT_EQ(read.samples, tiny_sound(4).samples);
}

TEST(AssetsEffect, MalformedFilesAreRefused) {
    // The cases below patch this file by offset: the format chunk's size is at 16, its fields
    // start at 20, the data chunk's name is at 36 and its size at 40.
    const Bytes good = write_effect(tiny_sound(8));
    struct Case {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 10)});
    cases.push_back({"cut in the data", Bytes(good.begin(), good.end() - 3)});
    cases.push_back({"a wave file", write_wave(tiny_sound(8))});
    Bytes oversized_chunk = good;
    // So close to the 32-bit limit that an end computed in 32 bits would wrap: 44 + 0xFFFFFFF0
    // gives 28, which looks as if it were inside the file.
    set_u32(oversized_chunk, 40, 0xFFFFFFF0u);
    cases.push_back({"data chunk larger than the file", oversized_chunk});
    Bytes short_format = good;
    set_u32(short_format, 16, 14);
    cases.push_back({"format chunk of 14 bytes", short_format});
    Bytes no_data = good;
    // With its name changed the chunk is merely an unknown one, so the reader reaches the end
    // without finding any samples.
    no_data[36] = 'x';
    cases.push_back({"no data chunk", no_data});
    Bytes not_pcm = good;
    // The format tag; 3 is the WAVE code for floating-point samples, 1 the one for PCM.
    not_pcm[20] = 3;
    cases.push_back({"float samples", not_pcm});
    Bytes no_channels = good;
    no_channels[22] = 0;
    cases.push_back({"no channels", no_channels});
    for (const Case& c : cases) {
        PcmSound sound;
        std::string error;
        EXPECT_FALSE(read_effect(c.file, sound, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    PcmSound sound;
    std::string error;
    EXPECT_FALSE(read_wave(good, sound, error)) << "an effect file is not a wave file";
}

TEST(AssetsSynth, LayersAreMixedIntoOneDeterministicSound) {
    // The layers overlap from 0.05 to 0.1 s, and the noise has a fixed seed, so two runs can be
    // compared byte for byte.
    const std::string recipe =
        "rate 22050\n# a comment\nlayer square dur=0.1 freq=800:200 vol=0.5\nlayer noise start=0.05 dur=0.1 seed=2\n";
    PcmSound first;
    PcmSound second;
    std::string error;
    ASSERT_TRUE(synthesise(recipe, first, error)) << error;
    ASSERT_TRUE(synthesise(recipe, second, error));
    EXPECT_EQ(first.samples, second.samples);
    // 0.15 s x 22050 = 3307.5, cut to 3307 samples of two bytes each.
    EXPECT_EQ(first.samples.size(), 2u * 3307);  // the later layer ends at 0.15 s
    EXPECT_EQ(first.samples_per_second, 22050u);
    int16_t loudest = 0;
    for (size_t i = 0; i + 1 < first.samples.size(); i += 2) {
        // Joins two bytes, low one first, into a signed 16-bit sample.
        const int16_t sample = static_cast<int16_t>(first.samples[i] | (first.samples[i + 1] << 8));
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(sample)));
    }
    // About a quarter of full scale, enough to show that the mix is not near silence.
    EXPECT_GT(loudest, 8000);
}

TEST(AssetsSynth, BadRecipesAreRefusedWithTheLine) {
    const char* recipes[] = {
        "",
        "layer square freq=100",                 // no duration
        "layer hum dur=0.1",                     // unknown wave
        "layer sine dur=0.1 colour=red",         // unknown key
        "layer sine dur=0.1 freq=-5",
        "layer sine dur=20",                     // longer than any effect
        "rate 3\nlayer sine dur=0.1",
        "volume 2",
    };
    for (const char* recipe : recipes) {
        PcmSound sound;
        std::string error;
        EXPECT_FALSE(synthesise(recipe, sound, error)) << recipe;
        EXPECT_FALSE(error.empty());
    }
    PcmSound sound;
    std::string error;
    EXPECT_FALSE(synthesise("layer sine dur=0.1\nlayer sine dur=0.1 vol=3\n", sound, error));
    EXPECT_EQ(error.rfind("line 2", 0), 0u) << error;
}

}  // namespace
