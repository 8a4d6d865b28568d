/*
 * Writes small demos through DemoWriter into a temporary file and parses the bytes back, whole,
 * cut at each length and with single bytes damaged. The tap tests then turn a Game's polled input
 * into a word and back, and let a DemoPlayer feed recorded runs into a Game until they are used up
 * or escape is pressed. The session tests compare lists of file digests and recover the number of
 * seeding draws from the generator's state. The file tests share one fixed header and one list of
 * frames, so the offsets they compute fit the bytes they damage.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/game.h"
#include "core/random.h"
#include "demo/demo_file.h"
#include "demo/demo_taps.h"
#include "shell/demo_session.h"

namespace {

// Must give the same header on every call: the tests encode it again to learn where the header
// ends and to compare it with what was parsed.
DemoHeader sample_header() {
    DemoHeader header;
    header.game_version = "1.0.0";
    header.seed_draws = 34;
    header.random_state = 0xDEADBEEF;
    header.settings = {10, 0x3C, 0xF6, 0xFF, 0xFF, 1};
    header.files = {{"dat\\stg0.std", 0x1122334455667788ull}, {"gxp\\plr.gxp", 42}};
    return header;
}

// A whole demo: the header, the frames as the writer lays them out, the end.
std::vector<uint8_t> write_demo(const std::vector<uint32_t>& frames, bool finish, DemoTrailer trailer = {}) {
    std::FILE* file = std::tmpfile();
    const std::vector<uint8_t> header = encode_demo_header(sample_header());
    std::fwrite(header.data(), 1, header.size(), file);
    DemoWriter writer(file);
    for (size_t i = 0; i < frames.size(); ++i) {
        // The mark goes in before frame 2, in the middle of three equal words, so reading back
        // also shows that a mark between equal frames loses none of them.
        if (i == 2) writer.stage_mark(3);
        writer.frame(frames[i]);
    }
    if (finish) writer.finish(trailer);
    // The flush comes before ftell, because the position in the file is taken as the length of the
    // whole demo.
    writer.flush();
    std::vector<uint8_t> bytes(static_cast<size_t>(std::ftell(file)));
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
}

// Unpacks the runs into one word per frame: {2, a}, {1, b} becomes a, a, b.
std::vector<uint32_t> frames_of(const DemoRead& demo) {
    std::vector<uint32_t> frames;
    for (const DemoRun& run : demo.runs) frames.insert(frames.end(), run.frames, run.word);
    return frames;
}

// Holds stretches of three, two and one equal words, and a 0 that returns after other words. The
// shifts bind tighter than the |, so the sixth word is stick for action 6 plus volume_up.
const std::vector<uint32_t> sample_frames = {0, 0, 0, demo_bits::held << 7, demo_bits::held << 7,
                                             demo_bits::stick << 6 | demo_bits::volume_up, 0, demo_bits::escape};

TEST(DemoFile, ReadsBackWhatWasWritten) {
    DemoTrailer trailer;
    trailer.frames = sample_frames.size();
    trailer.stage = 3;
    trailer.play_clock[0] = 7;
    trailer.end = DemoEnd::quit;
    trailer.state_digest = 0x0123456789ABCDEFull;
    const DemoRead demo = parse_demo(write_demo(sample_frames, true, trailer));
    EXPECT_TRUE(demo.problem.empty()) << demo.problem;
    ASSERT_TRUE(demo.header_ok);
    EXPECT_EQ(demo.header, sample_header());
    EXPECT_EQ(frames_of(demo), sample_frames);
    ASSERT_EQ(demo.stages.size(), 1u);
    EXPECT_EQ(demo.stages[0].stage, 3);
    EXPECT_EQ(demo.stages[0].frame, 2u);
    ASSERT_TRUE(demo.has_trailer);
    EXPECT_EQ(demo.trailer, trailer);
}

TEST(DemoFile, ACutDemoKeepsTheFramesBeforeTheCut) {
    const std::vector<uint8_t> whole = write_demo(sample_frames, true);
    const size_t header_size = encode_demo_header(sample_header()).size();
    for (size_t size = 0; size < whole.size(); ++size) {
        const DemoRead demo = parse_demo(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(demo.problem.empty()) << size;
        EXPECT_FALSE(demo.has_trailer) << size;
        // The header counts as good exactly from the length at which its last byte is present.
        EXPECT_EQ(demo.header_ok, size >= header_size) << size;
        const std::vector<uint32_t> frames = frames_of(demo);
        // Must stop the test, since std::equal below would read past the end of sample_frames if
        // more frames came back than were written.
        ASSERT_LE(frames.size(), sample_frames.size());
        EXPECT_TRUE(std::equal(frames.begin(), frames.end(), sample_frames.begin())) << size;
        if (demo.header_ok) {
            // A find result of 0 means that the message begins with this text.
            EXPECT_EQ(demo.problem.find("cut at byte"), 0u) << demo.problem;
        }
    }
}

TEST(DemoFile, RefusesWhatItCannotTrust) {
    const std::vector<uint8_t> whole = write_demo(sample_frames, true);
    const size_t header_size = encode_demo_header(sample_header()).size();
    struct Case {
        size_t at;
        uint8_t value;
        bool header_ok;
        const char* problem;
    };
    // The first three cases damage the header. The last two hit the bytes after it, so the header
    // must still be accepted while the problem is reported.
    const Case cases[] = {
        {0, 'X', false, "not a Wendrix2 demo"},
        {8, 2, false, "a demo of format 2; this game plays format 1"},
        {12, 'x', false, "its header is damaged"},
        {header_size, 'Q', true, "damaged at byte"},            // no such record
        {header_size + 5, 0x80, true, "damaged at byte"},       // a reserved bit of the word
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so the damages do not add up.
        std::vector<uint8_t> bytes = whole;
        bytes[c.at] = c.value;
        const DemoRead demo = parse_demo(bytes);
        EXPECT_EQ(demo.header_ok, c.header_ok) << c.problem;
        EXPECT_EQ(demo.problem.find(c.problem), 0u) << demo.problem;
    }
    // Even one zero byte after a finished demo must be reported as damage.
    std::vector<uint8_t> trailing = whole;
    trailing.push_back(0);
    EXPECT_EQ(parse_demo(trailing).problem.find("damaged"), 0u);
}

TEST(DemoTaps, APollWordGivesBackTheActionsAndTheKeys) {
    Game game;
    // 128 stands for held and 1 for stick, so the 129 of action 7 must set both of its bits in the
    // word.
    game.action_state[0] = 128;
    game.action_state[6] = 1;
    game.action_state[7] = 129;
    game.input.keys[key_escape] = 0x80;
    game.input.keys[skip_chord_b[2]] = 0x80;
    game.input.keys[0x20] = 0x80;  // a key the poll never reads
    const uint32_t word = poll_word(game, true);
    EXPECT_EQ(word, demo_bits::held << 0 | demo_bits::stick << 6 | demo_bits::held << 7 | demo_bits::stick << 7 |
                        demo_bits::escape | demo_bits::skip_keys << 5);
    // Without keyboard data the low 16 bits, the actions, stay as they were, and the key bits give
    // way to no_keyboard.
    EXPECT_EQ(poll_word(game, false), (word & 0xFFFF) | demo_bits::no_keyboard);

    Game played;
    bool keyboard_data = false;
    apply_poll_word(played, word, keyboard_data);
    EXPECT_TRUE(keyboard_data);
    EXPECT_TRUE(std::equal(std::begin(played.action_state), std::end(played.action_state), std::begin(game.action_state)));
    EXPECT_EQ(played.input.keys[key_escape], 0x80);
    EXPECT_EQ(played.input.keys[skip_chord_b[2]], 0x80);
    // The word has no place for this key, so it cannot come back in the second game.
    EXPECT_EQ(played.input.keys[0x20], 0);
    apply_poll_word(played, demo_bits::no_keyboard, keyboard_data);
    EXPECT_FALSE(keyboard_data);
}

TEST(DemoTaps, ThePlayerIgnoresThePlayersKeysButEscapeAndEndsAfterTheLastFrame) {
    const std::vector<DemoRun> runs = {{2, demo_bits::held << 1}, {1, demo_bits::held << 7}};
    DemoPlayer player(runs);
    Game game;
    // The first run lasts two frames and holds action 1, the second lasts one and holds action 7,
    // hence 0, 0, 128. Device input is set again in each round because the tap overwrites it.
    for (uint32_t expected_right : {0u, 0u, 128u}) {
        game.input.keys[0x20] = 0x80;
        game.action_state[0] = 128;  // what the devices gave
        bool keyboard_data = true;
        player.tap(game, keyboard_data);
        EXPECT_EQ(game.action_state[0], 0u);
        EXPECT_EQ(game.action_state[7], expected_right);
        EXPECT_EQ(game.input.keys[0x20], 0);
        EXPECT_FALSE(player.ran_out());
    }
    // Starts as false to show that the tap itself turns it on. This fourth tap finds no frame
    // left: it presses escape, leaves action 7 as the last frame set it and is not counted as
    // played.
    bool keyboard_data = false;
    player.tap(game, keyboard_data);
    EXPECT_TRUE(player.ran_out());
    EXPECT_FALSE(player.stopped_by_player());
    EXPECT_TRUE(keyboard_data);
    EXPECT_EQ(game.input.keys[key_escape], 0x80);
    EXPECT_EQ(game.action_state[7], 128u);
    EXPECT_EQ(player.frames_played(), 3u);

    DemoPlayer stopped(runs);
    // Escape is down before the first tap, so the player stops without using up a frame.
    game.input.keys[key_escape] = 0x80;
    keyboard_data = true;
    stopped.tap(game, keyboard_data);
    EXPECT_TRUE(stopped.stopped_by_player());
    EXPECT_EQ(stopped.frames_played(), 0u);
}

TEST(DemoSession, NamesTheFirstFileThatDiffers) {
    const std::vector<DemoFileDigest> made_on = {{"dat\\stg0.std", 1}, {"gxp\\plr.gxp", 2}};
    struct Case {
        std::vector<DemoFileDigest> here;
        const char* difference;
    };
    // The changes are one digest altered, one file left out and one file added between the other
    // two. When a file is left out, the message names that file and not the one that moved into
    // its place.
    const Case cases[] = {
        {made_on, ""},
        {{{"dat\\stg0.std", 1}, {"gxp\\plr.gxp", 3}}, "gxp\\plr.gxp differs"},
        {{{"gxp\\plr.gxp", 2}}, "dat\\stg0.std is missing here"},
        {{{"dat\\stg0.std", 1}, {"dat\\stg7.std", 9}, {"gxp\\plr.gxp", 2}}, "dat\\stg7.std is new here"},
    };
    for (const Case& c : cases) EXPECT_EQ(data_difference(made_on, c.here), c.difference);
}

TEST(DemoSession, TheSeedingIsFoundFromTheGeneratorsState) {
    for (int32_t draws : {0, 1, 37, 99}) {
        Game game;
        seed_random_with_draws(game, draws);
        // Only the state is passed on, so the count must be recoverable from it alone.
        EXPECT_EQ(draws_after_seed(game.random_state), draws);
    }
    // State 0 must be answered with -1 and not with a count of draws.
    EXPECT_EQ(draws_after_seed(0), -1);
}

}  // namespace
