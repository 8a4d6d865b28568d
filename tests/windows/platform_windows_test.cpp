// The Windows platform's own pieces, run under Wine: the music sequencer
// against a recording stand-in for the MIDI output, the frame wait's cap,
// and the file layer's replace over a file that exists.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "files/files.h"
#include "platform/windows/midi_sequencer.h"
#include "platform/windows/waitable_timer.h"
#include "support/fixtures.h"

namespace {

// A two-track piece at 96 ticks a quarter: a tempo change half-way through
// the first quarter, notes on two channels, a running status, and a length
// set by the longer track's end of track.
std::vector<uint8_t> two_track_piece() {
    return {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96,
        // Track 0: tempo 500000 us a quarter, then 250000 at tick 48; ends at tick 192.
        'M', 'T', 'r', 'k', 0, 0, 0, 19,
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
        0x30, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,
        0x81, 0x10, 0xFF, 0x2F, 0x00,
        // Track 1: note on at 0, a running-status note on at 48, both off at 96.
        'M', 'T', 'r', 'k', 0, 0, 0, 18,
        0x00, 0x91, 0x3C, 0x64,
        0x30, 0x40, 0x64,
        0x30, 0x81, 0x3C, 0x00,
        0x00, 0x40, 0x00,
        0x00, 0xFF, 0x2F, 0x00,
    };
}

TEST(MidiPiece, ChannelMessagesInFileOrderOnTheTempoMap) {
    MidiPiece piece;
    ASSERT_TRUE(read_midi_piece(two_track_piece(), piece));
    // 48 ticks at 500000 us a quarter, then 48 at 250000, then 96 more.
    const std::vector<TimedMidiMessage> expected = {
        {0, 0x643C91}, {250000, 0x644091}, {375000, 0x003C81}, {375000, 0x004081}};
    ASSERT_EQ(piece.messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(piece.messages[i].at_us, expected[i].at_us) << i;
        EXPECT_EQ(piece.messages[i].message, expected[i].message) << i;
    }
    EXPECT_EQ(piece.length_us, 625000u);
}

TEST(MidiPiece, RefusesWhatItCannotTime) {
    MidiPiece piece;
    std::vector<uint8_t> time_code = two_track_piece();
    time_code[12] = 0xE7;  // 25 frames a second: a time-code division
    EXPECT_FALSE(read_midi_piece(time_code, piece));
    std::vector<uint8_t> cut = two_track_piece();
    cut.resize(30);
    EXPECT_FALSE(read_midi_piece(cut, piece));
    EXPECT_FALSE(read_midi_piece({}, piece));
}

struct Recording {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<uint32_t, uint64_t>> sent;
};

// Every message of the piece goes out in order at its time, pass after pass,
// each pass starting exactly one length after the one before: checked on
// the sequencer's own clock, so that a busy machine cannot fail it.
TEST(MidiSequencer, PlaysEveryMessageAtItsTimeAndLoopsExactly) {
    MidiPiece piece;
    piece.messages = {{0, 0x643C90}, {20000, 0x003C80}, {30000, 0x644090}, {30000, 0x004080}};
    piece.length_us = 50000;
    Recording recording;
    MidiSequencer sequencer([&](uint32_t message, uint64_t due_us) {
        std::lock_guard<std::mutex> hold(recording.mutex);
        recording.sent.emplace_back(message, due_us);
        recording.arrived.notify_all();
    });
    constexpr size_t passes = 3;
    sequencer.play_looping(piece);
    {
        std::unique_lock<std::mutex> hold(recording.mutex);
        ASSERT_TRUE(recording.arrived.wait_for(hold, std::chrono::seconds(60),
                                               [&] { return recording.sent.size() >= passes * piece.messages.size(); }));
    }
    sequencer.stop();
    for (size_t i = 0; i < passes * piece.messages.size(); ++i) {
        const TimedMidiMessage& due = piece.messages[i % piece.messages.size()];
        EXPECT_EQ(recording.sent[i].first, due.message) << i;
        EXPECT_EQ(recording.sent[i].second, (i / piece.messages.size()) * piece.length_us + due.at_us) << i;
    }
    // After the stop: every channel's sound off, and nothing more.
    const std::vector<uint32_t> silence = silence_messages();
    ASSERT_GE(recording.sent.size(), silence.size());
    for (size_t i = 0; i < silence.size(); ++i) {
        EXPECT_EQ(recording.sent[recording.sent.size() - silence.size() + i].first, silence[i]);
    }
}

TEST(MidiSequencer, StopsAtOnceAndPlaysAgain) {
    MidiPiece piece;
    piece.messages = {{0, 0x643C90}, {3600000000ull, 0x003C80}};  // the second an hour away
    piece.length_us = 3600000001ull;
    Recording recording;
    MidiSequencer sequencer([&](uint32_t message, uint64_t due_us) {
        std::lock_guard<std::mutex> hold(recording.mutex);
        recording.sent.emplace_back(message, due_us);
        recording.arrived.notify_all();
    });
    for (int round = 0; round < 2; ++round) {
        sequencer.play_looping(piece);
        std::unique_lock<std::mutex> hold(recording.mutex);
        ASSERT_TRUE(recording.arrived.wait_for(hold, std::chrono::seconds(60), [&] { return !recording.sent.empty(); }));
        EXPECT_EQ(recording.sent.front().first, 0x643C90u);
        hold.unlock();
        sequencer.stop();
        hold.lock();
        EXPECT_EQ(recording.sent.size(), 1 + silence_messages().size());
        recording.sent.clear();
    }
}

// MinGW's clock_nanosleep returns at once for the monotonic clock; the
// waitable timer must hold 120 frames of 1/60 s to at least 1.95 s.
TEST(FrameWait, HoldsSixtyFramesASecond) {
    constexpr uint64_t frame_ns = 1000000000 / 60;
    const uint64_t start = windows_monotonic_ns();
    uint64_t deadline = start;
    for (int frame = 0; frame < 120; ++frame) {
        deadline += frame_ns;
        const uint64_t woke = windows_sleep_until_ns(deadline);
        ASSERT_GE(woke, deadline) << "frame " << frame << " woke early";
    }
    EXPECT_GE(windows_monotonic_ns() - start, 1950000000u);
}

// rename() refuses to replace a file on Windows: the second save of a file
// must replace the first one's.
TEST(WindowsFiles, ReplacesAFileThatExistsAgainAndAgain) {
    TempGameDir dir;
    for (uint8_t value : {1, 2, 3}) {
        const std::vector<uint8_t> bytes(70, value);
        ASSERT_TRUE(replace_file("dat/wdcnf.gxf", bytes).ok()) << int(value);
        std::vector<uint8_t> read;
        ASSERT_TRUE(read_file_limited("dat/wdcnf.gxf", 4096, read).ok());
        EXPECT_EQ(read, bytes);
    }
}

TEST(WindowsFiles, ReadsBytesAsTheyAre) {
    TempGameDir dir;
    const std::vector<uint8_t> bytes = {'a', '\r', '\n', 0x1A, 'b', '\n'};
    ASSERT_TRUE(replace_file("dat/bytes.bin", bytes).ok());
    std::vector<uint8_t> read;
    ASSERT_TRUE(read_file_limited("dat/bytes.bin", 100, read).ok());
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(read_file_limited("NUL", 100, read).fault, FileFault::not_a_file);
    EXPECT_EQ(read_file_limited("dat", 100, read).fault, FileFault::not_a_file);
}

}  // namespace
