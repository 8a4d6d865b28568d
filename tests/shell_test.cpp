/*
 * Drives the frame pacer, the random generator, the start and stop of the game and the whole
 * process entry on a test platform whose clock, keys and failures are set by each test. TestGame
 * owns that platform and the game state, so after a run the tests can still look at both. The
 * start-up tests work on real files: TempGameDir has to come first, then the sprite sheets, then
 * any settings file, and only then start_up or run_game. Tests that call start_up themselves also
 * call shut_down, while run_game decides on its own whether the shutdown runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame_pacer.h"
#include "core/random.h"
#include "shell/startup.h"
#include "support/fixtures.h"

namespace {

// Relative to the working directory, so a test that touches it needs its TempGameDir in place
// first.
constexpr const char* settings_path = "dat/wdcnf.gxf";

// The sleep is what is left of ms after the time since frame_mark: 4 ms passed of 10 leaves 6. In
// the wrap row the clock goes from 0xFFFFFFFC to 3, and the unsigned difference is still 7, which
// leaves 3.
TEST(FramePacer, WaitsOutTheRestOfTheFrame) {
    struct PaceCase { uint32_t mark; uint32_t passed; uint32_t ms; uint64_t slept; };
    const PaceCase cases[] = {
        {1000, 25, 10, 0},            // overran: no sleep at all
        {1000, 4, 10, 6},
        {1000, 10, 10, 0},
        {1000, 0, 255, 255},
        {1000, 3, 0, 0},
        {0xFFFFFFFCu, 7, 10, 3},      // across the wrap of the tick count
    };
    for (const PaceCase& c : cases) {
        TestGame t(c.mark);
        t->frame_mark = c.mark;
        t.platform.advance(c.passed);
        const uint64_t before = t.platform.slept_ms;
        wait_frame(*t, c.ms);
        EXPECT_EQ(t.platform.slept_ms - before, c.slept) << c.mark << "+" << c.passed << " wait " << c.ms;
        // The mark moves to the time after the sleep, overrun or not, so a late frame is not made
        // up for by shortening the next one.
        EXPECT_EQ(t->frame_mark, t.platform.tick_count());
    }
}

// The first wait ends at 550 and leaves the mark there, so the second counts its 10 ms from 550
// and not from 500.
TEST(FramePacer, WaitsInOneFrameAddUp) {
    TestGame t(500);
    t->frame_mark = 500;
    wait_frame(*t, 50);
    wait_frame(*t, 10);
    EXPECT_EQ(t.platform.tick_count(), 560u);
}

// These are the well-known first three values of the Microsoft C runtime's rand after srand(1), so
// a change to the generator's constants shows at once.
TEST(Random, FirstDrawsFromSeedOne) {
    TestGame t;
    seed_random(*t, 1);
    EXPECT_EQ(draw_random(*t), 41);
    EXPECT_EQ(draw_random(*t), 18467);
    EXPECT_EQ(draw_random(*t), 6334);
    seed_random(*t, 0xFFFFFFFFu);  // the state wraps without trouble
    EXPECT_GE(draw_random(*t), 0);
}

// The state after `n` draws from seed 1.
uint32_t state_after(uint32_t n) {
    TestGame t;
    seed_random(*t, 1);
    for (uint32_t i = 0; i < n; ++i) draw_random(*t);
    return t->random_state;
}

// Seeding starts from 1 and then throws away tick % 100 draws, with the tick taken as signed: 1037
// gives 37. 0x80000025 is -2147483611, whose remainder is -11, so nothing is drawn; an unsigned
// remainder would give 85.
TEST(Random, SeedDiscardsTheTickRemainder) {
    struct SeedCase { uint32_t tick; uint32_t draws; };
    const SeedCase cases[] = {
        {1037, 37}, {0, 0}, {99, 99}, {100, 0},
        {0x80000025u, 0},  // negative as a signed number: its remainder is not above 0
        {0x7FFFFFFFu, 47},
    };
    for (const SeedCase& c : cases) {
        TestGame t(c.tick);
        // A leftover state that must not matter: the clock seed replaces it instead of drawing on
        // from it.
        t->random_state = 12345;
        seed_random_from_clock(*t);
        EXPECT_EQ(t->random_state, state_after(c.draws)) << c.tick;
    }
}

// Runs the whole process entry with standard error captured.
struct GameRun {
    int exit_code;
    std::string errors;
};

// Takes the game by reference so that the caller can inspect it and its platform after the run has
// ended.
GameRun run_captured(TestGame& t) {
    testing::internal::CaptureStderr();
    const int code = run_game(*t);
    return GameRun{code, testing::internal::GetCapturedStderr()};
}

TEST(StartUp, SetsUpEverythingInOrder) {
    TempGameDir dir;
    write_test_sprite_sheets();
    TestGame t(1037);
    Game& g = *t;
    ASSERT_TRUE(t.platform.create_window("Wendrix2"));

    ASSERT_TRUE(start_up(g));
    EXPECT_TRUE(g.display.ready);
    EXPECT_TRUE(t.platform.cursor_hidden);
    EXPECT_TRUE(g.input.keyboard_ready);
    // The four sheets are drawn with a transparent colour; the map surface and the stage picture
    // checked below have none.
    for (Surface* sheet : {g.plr_sheet.get(), g.enm_sheet.get(), g.bmb_sheet.get(), g.pat_sheet.get()}) {
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->has_color_key);
    }
    ASSERT_NE(g.map_surface, nullptr);
    EXPECT_EQ(g.map_surface->width, 640);
    EXPECT_EQ(g.map_surface->height, 577);
    EXPECT_FALSE(g.map_surface->has_color_key);
    ASSERT_NE(g.stage_picture, nullptr);
    EXPECT_EQ(g.stage_picture->height, 480);
    EXPECT_FALSE(g.stage_picture->has_color_key);
    // The clock reads 1037, so 37 draws were discarded, and nothing later in the start may draw a
    // number or this state would differ.
    EXPECT_EQ(g.random_state, state_after(37));
    EXPECT_EQ(g.frame_mark, 1037u);
    EXPECT_EQ(g.scene, scene_opening);

    shut_down(g);
    EXPECT_FALSE(t.platform.screen_open);
    EXPECT_FALSE(t.platform.keyboard_open);
    EXPECT_EQ(g.pat_sheet, nullptr);
    // No settings file was there at the start, so it is the shutdown that made it.
    EXPECT_TRUE(file_exists(settings_path));
}

TEST(StartUp, SoundSwitchOffCreatesNoSound) {
    TempGameDir dir;
    write_test_sprite_sheets();
    std::vector<uint8_t> settings(70, 0);
    settings[0] = 10;
    write_file(settings_path, settings);  // byte 5 = 0: off; bindings all 0
    TestGame t;
    ASSERT_TRUE(start_up(*t));
    EXPECT_FALSE(t->sound_switch);
    EXPECT_FALSE(t->sound.device);
    EXPECT_FALSE(t->sound.available);
    EXPECT_FALSE(t->music.performance);
    // The count also catches an output that was opened and closed again, which the empty device
    // above would not show.
    EXPECT_EQ(t.platform.headless_audio().outputs_opened, 0);
    shut_down(*t);
}

struct FailureCase {
    const char* what;
    const char* missing_sheet;  // nullptr: all four are there
    bool screen_fails;
    bool keyboard_fails;
    const char* message;
};

// Every failed start ends with exit code 0 and one line on standard error,
// after the shutdown sequence, which writes the settings file.
TEST(StartUp, FailuresEndAfterShutdownWithOneLine) {
    const FailureCase cases[] = {
        {"missing pat", "gxp/pat.gxp", false, false, "wendrix2: cannot load gxp/pat.gxp: missing\n"},
        {"missing plr", "gxp/plr.gxp", false, false, "wendrix2: cannot load gxp/plr.gxp: missing\n"},
        {"no display", nullptr, true, false, "wendrix2: cannot open the display\n"},
        {"no keyboard", nullptr, false, true, "wendrix2: cannot open the keyboard\n"},
    };
    // Each row gets a new directory and game, so a settings file or sheet left by one row cannot
    // make the next one pass.
    for (const FailureCase& c : cases) {
        TempGameDir dir;
        write_test_sprite_sheets();
        if (c.missing_sheet) std::remove(c.missing_sheet);
        TestGame t;
        t.platform.screen_fails = c.screen_fails;
        t.platform.keyboard_fails = c.keyboard_fails;

        const GameRun run = run_captured(t);
        EXPECT_EQ(run.exit_code, 0) << c.what;
        EXPECT_EQ(run.errors, c.message) << c.what;
        EXPECT_EQ(t.platform.presents, 0u) << c.what;
        EXPECT_FALSE(t.platform.screen_open) << c.what;
        EXPECT_FALSE(t.platform.keyboard_open) << c.what;
        // Holds whether the sheet was never loaded or was loaded before the failure and then freed
        // by the shutdown.
        EXPECT_EQ(t->plr_sheet, nullptr) << c.what;
        // With no file to keep bytes from, only the frame delay and the volume are written, lowest
        // volume byte first: -2500 is 0xFFFFF63C and becomes 3C F6 FF FF.
        const uint32_t volume = static_cast<uint32_t>(t->sound.volume);
        const std::vector<uint8_t> written = {10, static_cast<uint8_t>(volume), static_cast<uint8_t>(volume >> 8),
                                              static_cast<uint8_t>(volume >> 16), static_cast<uint8_t>(volume >> 24)};
        EXPECT_EQ(read_file(settings_path), written) << c.what;
    }
}

// A failed start_up frees nothing itself: the first sheet is still held when it returns false, and
// the caller's shut_down has to release it.
TEST(StartUp, TheLaterSheetsAreNotTriedAfterAFailure) {
    TempGameDir dir;
    write_test_sprite_sheets();
    std::remove("gxp/enm.gxp");
    TestGame t;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(start_up(*t));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "wendrix2: cannot load gxp/enm.gxp: missing\n");
    EXPECT_NE(t->plr_sheet, nullptr);
    EXPECT_EQ(t->bmb_sheet, nullptr);
    EXPECT_EQ(t->map_surface, nullptr);
    shut_down(*t);
}

// Unlike the failures inside start_up, this one skips the shutdown sequence, so no settings file
// appears.
TEST(RunGame, WindowFailureEndsBeforeAnythingElse) {
    TempGameDir dir;
    write_test_sprite_sheets();
    TestGame t;
    t.platform.window_fails = true;
    const GameRun run = run_captured(t);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.errors, "wendrix2: cannot create the window\n");
    EXPECT_FALSE(t.platform.screen_open);
    EXPECT_FALSE(file_exists(settings_path));
}

// The test directory holds no effects, so sound goes off, with its one line.
constexpr const char* no_effects_line = "wendrix2: gxw/gun.gxw: missing; sound is off\n";

TEST(RunGame, EscapeWritesTheSettingsBackKeepingTheRest) {
    TempGameDir dir;
    write_test_sprite_sheets();
    std::vector<uint8_t> settings(70);
    // Distinct bytes, so that a lost or shifted binding shows in the final comparison. The delay,
    // volume and switch are then set to usable values: 0x45 left in byte 5 would read as off,
    // since only 1 means on.
    for (size_t i = 0; i < settings.size(); ++i) settings[i] = static_cast<uint8_t>(0x40 + i);
    settings[0] = 25;
    const uint32_t volume = static_cast<uint32_t>(-4000);
    for (int k = 0; k < 4; ++k) settings[1 + k] = static_cast<uint8_t>(volume >> (8 * k));
    settings[5] = 1;
    write_file(settings_path, settings);
    TestGame t;
    t.platform.hold_keys({1});

    const GameRun run = run_captured(t);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.errors, no_effects_line);
    EXPECT_EQ(t.platform.window_title, "Wendrix2");
    // Bytes 6 to 9 hold 46 47 48 49 and are read lowest byte first.
    EXPECT_EQ(t->key_binding[0], 0x49484746u);  // the bindings were read
    // The switch was on: the device opened at the stored volume, which no key changed.
    EXPECT_EQ(t.platform.headless_audio().outputs_opened, 1);
    EXPECT_EQ(read_file(settings_path), settings);
    EXPECT_FALSE(t.platform.screen_open);
}

// The effects line proves that the start got as far as the sound, yet this way out leaves no
// settings file, where Escape writes one.
TEST(RunGame, LosingTheForegroundEndsWithoutWritingSettings) {
    TempGameDir dir;
    write_test_sprite_sheets();
    TestGame t;
    t.platform.quit_posted = true;
    const GameRun run = run_captured(t);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.errors, no_effects_line);
    EXPECT_FALSE(file_exists(settings_path));
}

}  // namespace
