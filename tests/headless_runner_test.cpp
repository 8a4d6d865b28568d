/*
 * Checks the text forms that drive a headless run, input scripts and lists of calls, and then the
 * runner itself. The runner tests play a script in a temporary game directory and check the dump,
 * the snapshots and the way the run ended. TempGameDir comes before write_scene_game_dir, and
 * relative names such as dat/stg0.std count on that directory being the current one. Where every
 * call is dumped, line i of the dump is call i.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "call_list.h"
#include "input_script.h"
#include "runner.h"
#include "support/fixtures.h"
#include "support/scene_fixtures.h"

namespace {

// Uses EXPECT because ASSERT cannot leave a function that returns a value; after a parse error the
// test is marked failed but goes on.
InputScript script_of(const std::string& text) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(parse_input_script(text, script, error)) << error;
    return script;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The width and height in a PNG file's header.
std::pair<uint32_t, uint32_t> png_size(const std::vector<uint8_t>& png) {
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type and
    // two 4-byte numbers. Anything shorter or without the signature gives 0 x 0, which matches no
    // real picture.
    if (png.size() < 24 || png_sig_cmp(png.data(), 0, 8) != 0) return {0, 0};
    // Each byte is widened before the shift, since a byte of 128 or more moved up 24 places would
    // not fit an int. The bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640.
    auto be32 = [&](size_t at) { return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 | png[at + 3]; };
    return {be32(16), be32(20)};
}

}  // namespace

TEST(InputScript, ReadsKeysNumbersAndTheJoystick) {
    const InputScript script = script_of(
        "# start the game\n"
        "0 NUMPAD1   # fire\n"
        "\n"
        "10\n"
        "20 LEFT 57 JOY:B3 JOY:X=-100 JOY:Y=100\n");
    // Five lines make three steps: the comment and the blank line add none, while the bare 10 is a
    // step with no keys.
    ASSERT_EQ(script.steps.size(), 3u);
    EXPECT_EQ(script.steps[0].keys, std::vector<int>{0x4F});
    EXPECT_TRUE(script.steps[1].keys.empty());
    EXPECT_EQ(script.steps[2].call, 20u);
    EXPECT_EQ(script.steps[2].keys, (std::vector<int>{0xCB, 57}));
    EXPECT_EQ(script.steps[2].joystick.buttons[3], 0x80);
    EXPECT_EQ(script.steps[2].joystick.x, -100);
    EXPECT_EQ(script.steps[2].joystick.y, 100);
    EXPECT_TRUE(script.uses_joystick);

    ScriptCursor cursor{&script};
    EXPECT_EQ(advance_to(cursor, 0), &script.steps[0]);
    // A step holds until the next one's call, so call 9 still gets the step of call 0. Going
    // straight to 25 then passes over the step at 10.
    EXPECT_EQ(advance_to(cursor, 9), &script.steps[0]);
    EXPECT_EQ(advance_to(cursor, 25), &script.steps[2]);
}

TEST(InputScript, MalformedLinesNameTheirLine) {
    const struct { const char* text; const char* error; } cases[] = {
        {"0 NUMPAD1\nfive LEFT\n", "line 2: expected a call number, not five"},
        {"0 NOSUCHKEY\n", "line 1: unknown key NOSUCHKEY"},
        {"0 256\n", "line 1: unknown key 256"},
        {"3 LEFT\n3 RIGHT\n", "line 2: call 3 does not come after the previous line's call"},
        {"0 JOY:B32\n", "line 1: joystick button must be JOY:B0 to JOY:B31, not JOY:B32"},
        {"0 JOY:X=-101\n", "line 1: joystick axis must be JOY:X= or JOY:Y= with -100 to 100, not JOY:X=-101"},
        {"-1 LEFT\n", "line 1: expected a call number, not -1"},
    };
    for (const auto& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(parse_input_script(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(CallList, Forms) {
    CallList list;
    std::string error;
    ASSERT_TRUE(parse_call_list("0,10,100-200", list, error));
    EXPECT_TRUE(contains(list, 10));
    EXPECT_TRUE(contains(list, 150));
    EXPECT_FALSE(contains(list, 11));
    ASSERT_TRUE(parse_call_list("every:60", list, error));
    EXPECT_TRUE(contains(list, 120));
    // 121 lies in the 100-200 of the earlier list, so this also shows that a second parse replaces
    // the list instead of adding to it.
    EXPECT_FALSE(contains(list, 121));
    for (const char* bad : {"", "5-2", "x", "every:0", "1,,2"}) EXPECT_FALSE(parse_call_list(bad, list, error)) << bad;
}

TEST(HeadlessRunner, PlaysFromTheTitleIntoAStageAndDumpsEveryCall) {
    TempGameDir dir;
    write_scene_game_dir();
    RunOptions options;
    options.calls = 200;
    // Fire is down for calls 0 to 29, nothing for 30 to 119, and right from 120 to the end.
    options.script = script_of("0 NUMPAD1\n30\n120 RIGHT\n");
    CallList all;
    std::string error;
    parse_call_list("all", all, error);
    options.dump_calls = all;
    CallList one;
    parse_call_list("150", one, error);
    options.snapshot_calls = one;
    options.snapshot_dir = dir.path();

    std::ostringstream dump;
    const RunResult result = run_headless(options, dump);
    ASSERT_EQ(result.end, RunEnd::calls_done) << result.error;
    const std::vector<std::string> lines = lines_of(dump.str());
    ASSERT_EQ(lines.size(), 200u);
    EXPECT_EQ(lines[0].rfind("{\"call\":0,\"tick\":", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\"scene\":0,\"scene_step\":"), std::string::npos);
    // The fire key of step 0 shows in the very first call, so a step takes effect in the call it
    // names.
    EXPECT_NE(lines[0].find("\"action_state\":[128,0,0,0,0,0,0,0]"), std::string::npos) << lines[0];
    // Fire on the title starts stage 0; by call 150 the stage is being played.
    EXPECT_NE(lines[150].find("\"scene\":3,"), std::string::npos) << lines[150];
    EXPECT_NE(lines[150].find("\"Player\":{\"energy\":100,"), std::string::npos) << lines[150];
    EXPECT_NE(lines[199].find("\"shots\":[{\"direction\":"), std::string::npos);

    const std::vector<uint8_t> snapshot = read_file(dir.path() + "/call-00000150.png");
    EXPECT_EQ(png_size(snapshot), (std::pair<uint32_t, uint32_t>{640, 480}));
}

TEST(HeadlessRunner, TheSameInputsGiveTheSameBytes) {
    TempGameDir dir;
    write_scene_game_dir();
    auto run = [&](const std::string& snapshot_dir) {
        RunOptions options;
        options.calls = 300;
        options.start_tick = 4242;
        options.script = script_of("0 NUMPAD1\n30\n100 RIGHT NUMPAD2\n160 NUMPAD1 LEFT\n");
        std::string error;
        CallList every;
        parse_call_list("every:7", every, error);
        options.dump_calls = every;
        CallList shots;
        parse_call_list("299", shots, error);
        options.snapshot_calls = shots;
        options.snapshot_dir = snapshot_dir;
        std::ostringstream dump;
        EXPECT_EQ(run_headless(options, dump).end, RunEnd::calls_done);
        return dump.str();
    };
    std::filesystem::create_directory("first");
    std::filesystem::create_directory("second");
    const std::string first = run(dir.path() + "/first");
    const std::string second = run(dir.path() + "/second");
    // Two empty dumps would be equal too, so this rules out a comparison of nothing.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    EXPECT_EQ(read_file("first/call-00000299.png"), read_file("second/call-00000299.png"));
}

TEST(HeadlessRunner, EndsOnEscapeAndReportsAMissingFile) {
    TempGameDir dir;
    write_scene_game_dir();
    RunOptions options;
    options.script = script_of("0\n30 ESCAPE\n");
    std::ostringstream dump;
    RunResult result = run_headless(options, dump);
    EXPECT_EQ(result.end, RunEnd::game_ended);
    // Calls 0 to 30 make 31: the call that sees Escape is counted.
    EXPECT_EQ(result.calls, 31u);

    // Start-up does not need the stage file; the run fails later, when fire on the title starts
    // stage 0.
    std::filesystem::remove("dat/stg0.std");
    options.script = script_of("0 NUMPAD1\n30\n");
    options.calls = 500;
    result = run_headless(options, dump);
    EXPECT_EQ(result.end, RunEnd::scene_failed);

    // The stage file is still gone, but the missing gxp/pat.gxp stops the run earlier, at
    // start-up.
    std::filesystem::remove("gxp/pat.gxp");
    result = run_headless(options, dump);
    EXPECT_EQ(result.end, RunEnd::start_up_failed);
}

namespace {

// The dump line without its call number: what the game's records hold.
std::string records_of(const std::string& line) { return line.substr(line.find(",\"tick\":")); }

RunOptions play_with_messages(const std::string& script) {
    RunOptions options;
    options.calls = 260;
    options.script = script_of(script);
    CallList all;
    std::string error;
    parse_call_list("all", all, error);
    options.dump_calls = all;
    return options;
}

}  // namespace

TEST(HeadlessRunner, WhilePausedNoRecordChangesAndTheGameGoesOnAfter) {
    TempGameDir dir;
    write_scene_game_dir();
    // Paused by the Pause key in play, running right all along; then by a focus loss.
    const std::string script = "0 NUMPAD1\n30\n120 RIGHT\n150 RIGHT PAUSE\n180 RIGHT PAUSE\n200 RIGHT FOCUS:off\n"
                               "230 RIGHT FOCUS:on\n";
    RunOptions options = play_with_messages(script);
    // Left at its default, a focus loss ends the run, as the last test here shows.
    options.port.focus_loss = FocusLoss::pause;
    std::ostringstream dump;
    ASSERT_EQ(run_headless(options, dump).end, RunEnd::calls_done);
    const std::vector<std::string> lines = lines_of(dump.str());
    ASSERT_EQ(lines.size(), 260u);
    // PAUSE acts once for each step that names it, not for as long as it is held: 150 pauses and
    // 180 resumes. The pause holds from the very call that names it, and the tick, which stays in
    // the compared text, stands still too.
    for (uint64_t call = 150; call < 180; ++call) EXPECT_EQ(records_of(lines[call]), records_of(lines[149])) << call;
    for (uint64_t call = 200; call < 230; ++call) EXPECT_EQ(records_of(lines[call]), records_of(lines[199])) << call;
    EXPECT_NE(records_of(lines[180]), records_of(lines[179])) << "resumed";
    EXPECT_NE(records_of(lines[230]), records_of(lines[229])) << "resumed";

    // The same play without the pauses, 60 calls shorter, ends in the same records.
    RunOptions straight = play_with_messages("0 NUMPAD1\n30\n120 RIGHT\n");
    straight.calls = 200;
    std::ostringstream straight_dump;
    ASSERT_EQ(run_headless(straight, straight_dump).end, RunEnd::calls_done);
    EXPECT_EQ(records_of(lines_of(straight_dump.str())[199]), records_of(lines[259]));

    // With the Pause key off, PAUSE does nothing.
    options.port.pause_key = false;
    std::ostringstream unpaused;
    ASSERT_EQ(run_headless(options, unpaused).end, RunEnd::calls_done);
    const std::vector<std::string> running = lines_of(unpaused.str());
    EXPECT_NE(records_of(running[160]), records_of(running[150]));
}

TEST(HeadlessRunner, AFocusLossEndsTheGameAtOnceWithoutItsShutdown) {
    TempGameDir dir;
    write_scene_game_dir();
    const std::vector<uint8_t> settings = read_file("dat/wdcnf.gxf");
    std::ostringstream dump;
    const RunResult result = run_headless(play_with_messages("0 NUMPAD1\n30\n100 F3 FOCUS:off\n"), dump);
    EXPECT_EQ(result.end, RunEnd::window_quit);
    // Calls 0 to 99 ran; the call with the focus loss is not counted, unlike the one with Escape
    // above.
    EXPECT_EQ(result.calls, 100u);
    EXPECT_EQ(read_file("dat/wdcnf.gxf"), settings);
}
