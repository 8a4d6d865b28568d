// The composer's Standard MIDI Files and the MIDI checker's verdicts.
#include <gtest/gtest.h>

#include "audio/midi_check.h"
#include "compose.h"

namespace {

// Both tracks fill exactly two bars of 3/4. In the lead, c#5/4 bb4/8 d5/8 e5/4 adds up to 1 + 1/2
// + 1/2 + 1 = 3 quarters, and the walk pattern supplies three more; the drum line adds up the same
// way. The length expected below rests on this, so a changed note must keep the bars full and the
// tracks equally long.
const char* const small_piece =
    "tempo 120\n"
    "meter 3/4\n"
    "pattern walk\n"
    "  c3/4 e3/4 g3/4\n"
    "track lead program=74 channel=1\n"
    "  | c#5/4 bb4/8 d5/8 e5/4 | @walk^12 |\n"
    "track drums channel=10\n"
    "  | kick+hat/4 snare/4 hat/8 hat/8 | v100 @walk*1 |\n";

// The header takes 14 bytes, with 480 ticks a quarter stored as 1, 0xE0. One track chunk follows
// whatever `tracks` says, which lets a case claim two tracks and supply one. The chunk length is
// written into a single byte, so the events must stay below 256 bytes. They begin at offset 22,
// after the length at 18 to 21.
Bytes header_then_track(std::initializer_list<uint8_t> events, int format = 0, int tracks = 1) {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<uint8_t>(format), 0, static_cast<uint8_t>(tracks), 1, 0xE0};
    const Bytes body(events);
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(body.size())});
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST(AssetsMusic, ComposedPieceIsAWellFormedFileEndingOnABarLine) {
    Bytes midi;
    std::string error;
    ASSERT_TRUE(compose(small_piece, midi, error)) << error;
    MidiSummary summary;
    ASSERT_TRUE(check_midi(midi, summary, error)) << error;
    EXPECT_EQ(summary.format, 1);
    EXPECT_EQ(summary.tracks, 3);  // the tempo track and two instrument tracks
    EXPECT_EQ(summary.ticks_per_quarter, 480);
    // Two bars of three quarters: 2 x 3 x 480 = 2880 ticks.
    EXPECT_EQ(summary.length_ticks, 2u * 3 * 480);
    EXPECT_EQ(summary.meter_numerator, 3);
    EXPECT_TRUE(ends_on_bar_line(summary));
}

TEST(AssetsMusic, ComposerRefusesNotesThatBreakTheBarsOrTheLoop) {
    // In the third piece track a lasts one whole note and track b two, so they could not loop
    // together.
    const char* pieces[] = {
        "track a\n c4/4 | c4/1\n",                             // bar line in the middle of a bar
        "track a\n c4/2\n",                                    // ends inside a bar
        "track a\n c4/1\ntrack b\n c4/1 c4/1\n",               // tracks of different lengths
        "track a\n @nothing\n",
        "pattern p\n @p\ntrack a\n @p\n",                      // a pattern inside itself
        "track a\n h4/1\n",
        "track a\n c4/5\n",
        "track a\n c4\n",
        "track a program=0\n c4/1\n",
        "c4/1\n",
        "tempo 0\ntrack a\n c4/1\n",
    };
    for (const char* piece : pieces) {
        // Declared anew for each piece, so that a message left by one cannot satisfy the check on
        // the next.
        Bytes midi;
        std::string error;
        EXPECT_FALSE(compose(piece, midi, error)) << piece;
        EXPECT_FALSE(error.empty()) << piece;
    }
}

TEST(AssetsMusic, RunningStatusIsFollowedToTheEndOfTheTrack) {
    // Note on, two more notes under running status, then the end of the track.
    const Bytes file = header_then_track({0, 0x90, 60, 100, 10, 62, 100, 10, 64, 100, 0x60, 0xFF, 0x2F, 0});
    MidiSummary summary;
    std::string error;
    ASSERT_TRUE(check_midi(file, summary, error)) << error;
    // The deltas add up to 0 + 10 + 10 + 96 = 116 ticks; the wait before the end event counts too.
    EXPECT_EQ(summary.length_ticks, 20u + 0x60);
}

TEST(AssetsMusic, MalformedFilesAreRefused) {
    struct Case {
        const char* name;
        Bytes file;
    };
    // In the data byte case 160 is 0xA0, whose top bit marks a status byte. The wrongly sized end,
    // time signature, key signature and SMPTE offset events come with a 0x60 delta, so those
    // pieces do last some time and cannot be refused as having no length.
    std::vector<Case> cases = {
        {"empty", {}},
        {"no end of track", header_then_track({0, 0x90, 60, 100})},
        {"data byte before any status", header_then_track({0, 60, 100, 0, 0xFF, 0x2F, 0})},
        {"running status after a meta event", header_then_track({0, 0x90, 60, 100, 0, 0xFF, 1, 0, 0, 62, 100, 0, 0xFF, 0x2F, 0})},
        {"data byte above 127", header_then_track({0, 0x90, 160, 100, 0, 0xFF, 0x2F, 0})},
        {"delta time of five bytes", header_then_track({0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0})},
        {"meta length past the track", header_then_track({0, 0xFF, 1, 40, 0, 0xFF, 0x2F, 0})},
        {"events after the end", header_then_track({0, 0xFF, 0x2F, 0, 0, 0x90, 60, 100})},
        {"format 2", header_then_track({0, 0xFF, 0x2F, 0}, 2)},
        {"format 0 with two tracks", header_then_track({0, 0xFF, 0x2F, 0}, 0, 2)},
        {"fewer tracks than the header says", header_then_track({0, 0xFF, 0x2F, 0}, 1, 2)},
        {"escape event", header_then_track({0, 0xF7, 2, 0x90, 60, 0, 0xFF, 0x2F, 0})},
        // Files FluidSynth's player cannot load, on which its loop spins.
        {"end of track of 1 byte", header_then_track({0x60, 0xFF, 0x2F, 1, 0})},
        {"time signature of 3 bytes", header_then_track({0, 0xFF, 0x58, 3, 4, 2, 24, 0x60, 0xFF, 0x2F, 0})},
        {"key signature of 3 bytes", header_then_track({0, 0xFF, 0x59, 3, 0, 0, 0, 0x60, 0xFF, 0x2F, 0})},
        {"SMPTE offset of 4 bytes", header_then_track({0, 0xFF, 0x54, 4, 0, 0, 0, 0, 0x60, 0xFF, 0x2F, 0})},
        {"a piece that lasts no time", header_then_track({0, 0x90, 60, 100, 0, 0x80, 60, 0, 0, 0xFF, 0x2F, 0})},
    };
    // A well-formed track: a note on, its note off 0x60 ticks later and the end, three events of
    // four bytes each, hence the chunk length of 12.
    const Bytes note_track = {'M', 'T', 'r', 'k', 0, 0, 0, 12, 0, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0, 0xFF, 0x2F, 0};
    Bytes smpte = header_then_track({0, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0, 0xFF, 0x2F, 0});
    // Bytes 12 and 13 hold the time division. A set top bit means frames instead of ticks a
    // quarter, and 0xE7 is -25 as a signed byte.
    smpte[12] = 0xE7;  // 25 frames a second, 40 ticks a frame
    smpte[13] = 0x28;
    cases.push_back({"SMPTE time division", smpte});
    // The header's count of 128 matches the chunks appended, so the number of tracks is what must
    // be refused.
    Bytes many = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 128, 1, 0xE0};
    for (int i = 0; i < 128; ++i) many.insert(many.end(), note_track.begin(), note_track.end());
    cases.push_back({"128 tracks", many});
    // Both promised tracks are present; the chunk between them is the fault. The same chunk after
    // the last track is accepted in the next test.
    Bytes among = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 1, 0xE0};
    among.insert(among.end(), note_track.begin(), note_track.end());
    among.insert(among.end(), {'X', 'f', 'i', 'l', 0, 0, 0, 2, 1, 2});
    among.insert(among.end(), note_track.begin(), note_track.end());
    cases.push_back({"another chunk among the tracks", among});
    Bytes long_track = header_then_track({0, 0xFF, 0x2F, 0});
    // Low byte of the track's length, which now claims 40 bytes where 4 follow.
    long_track[21] = 40;
    cases.push_back({"track longer than the file", long_track});
    Bytes header_length = header_then_track({0, 0xFF, 0x2F, 0});
    header_length[7] = 7;
    cases.push_back({"header length 7", header_length});
    Bytes cut = header_then_track({0, 0xFF, 0x2F, 0});
    // Keeps the 14 header bytes and the four letters MTrk, but none of the chunk's length.
    cut.resize(18);
    cases.push_back({"chunk header cut", cut});
    for (const Case& c : cases) {
        MidiSummary summary;
        std::string error;
        EXPECT_FALSE(check_midi(c.file, summary, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(AssetsMusic, ChunksAfterTheTracksAndWellSizedMetaEventsAreKept) {
    // The three meta events refused above for their size appear here with the right one: 4 bytes
    // for the time signature, 2 for the key, 5 for the SMPTE offset. The time signature stores its
    // denominator as a power of two, so 3, 2 means 3/4.
    Bytes file = header_then_track(
        {0, 0xFF, 0x58, 4, 3, 2, 24, 8, 0, 0xFF, 0x59, 2, 0, 0, 0, 0xFF, 0x54, 5, 0, 0, 0, 0, 0, 0, 0x90, 60, 100,
         0x60, 0x80, 60, 0, 0, 0xFF, 0x2F, 0});
    file.insert(file.end(), {'X', 'f', 'i', 'l', 0, 0, 0, 2, 1, 2});
    MidiSummary summary;
    std::string error;
    ASSERT_TRUE(check_midi(file, summary, error)) << error;
    EXPECT_EQ(summary.meter_numerator, 3);
    EXPECT_EQ(summary.length_ticks, 0x60u);
}

TEST(AssetsMusic, BarLineFollowsTheTimeSignature) {
    MidiSummary summary;
    summary.ticks_per_quarter = 480;
    // 1440 ticks are three quarters of a 4/4 bar (1920), one bar of 3/4 and also one of 6/8, since
    // 6 x 480 x 4 / 8 = 1440.
    summary.length_ticks = 3 * 480;
    EXPECT_FALSE(ends_on_bar_line(summary));  // 4/4 by default
    summary.meter_numerator = 3;
    EXPECT_TRUE(ends_on_bar_line(summary));
    summary.meter_numerator = 6;
    summary.meter_denominator = 8;
    EXPECT_TRUE(ends_on_bar_line(summary));
    // Zero is a multiple of every bar length, yet an empty piece must not count as ending on a bar
    // line.
    summary.length_ticks = 0;
    EXPECT_FALSE(ends_on_bar_line(summary));
}

}  // namespace
