// The sound device, the effect voices and the master volume, heard in the
// mixed output of the headless audio.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "core/game.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "support/audio_fixtures.h"
#include "support/fixtures.h"

namespace {

// Effects are written to a temporary game directory, loaded and played through the game's own
// calls, and judged by the samples that the headless audio renders. SoundGame opens just the sound
// device and loads chosen effects, while StartedGame leaves that to start_up, so the loading of
// the whole set and the shutdown can be tested. Each render moves the stream on, so the order of
// play, render and stop calls decides what a check hears. Constant and ramp samples make the
// expected mix simple to work out, and the left side is enough because mono effects go to both
// sides.
std::vector<int16_t> left_side(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> left;
    for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
    return left;
}

std::vector<int16_t> constant(int frames, int16_t value) { return std::vector<int16_t>(frames, value); }

// The ramp starts at 1, so each sample tells its position and none can pass for silence. Beyond
// 32767 frames the values would no longer fit.
std::vector<int16_t> ramp(int frames) {
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(i + 1);
    return samples;
}

// An empty vector counts as silent, so callers have to render at least one frame for the answer to
// mean something.
bool silent(const std::vector<int16_t>& samples) {
    for (int16_t s : samples) {
        if (s != 0) return false;
    }
    return true;
}

// A game with the sound device open at unit gain.
struct SoundGame {
    // The directory comes first so that it exists before the game and is removed after it; game
    // and audio refer into t and must follow it.
    TempGameDir dir;
    TestGame t;
    Game& game = *t;
    HeadlessAudio& audio = t.platform.headless_audio();

    SoundGame() {
        open_sound(game);
        // Volume 0 is a gain of 1, which lets tests compare the output with the file's samples
        // directly.
        set_master_volume(game, 0);
    }
    ~SoundGame() {
        // This runs before the members are destroyed, so the game and its audio still exist while
        // effects are released and the device closed.
        release_effects(game);
        close_sound(game);
    }
    void load(Effect effect, const std::vector<int16_t>& samples) {
        // Each load overwrites the same file, so one test can fill several slots with different
        // samples.
        write_file("gxw/effect.gxw", make_effect_file(samples));
        // A failed ASSERT leaves just this method, and the calling test goes on.
        ASSERT_TRUE(load_effect(game, "gxw\\effect.gxw", effect));
    }
    std::vector<int16_t> left(int frames) { return left_side(audio.render(frames)); }
};

// The device opens at the volume of the settings file, kept within 0 to
// -10000, and -2500 when the file holds none.
TEST(SoundDevice, OpensAtTheStoredVolume) {
    struct Case {
        int32_t stored;  // bytes 1 to 4 of the settings file; 1 for no file at all
        int32_t volume;
        int16_t loudness;  // of an effect sample of 10000
    };
    // The gain is 10^(volume / 2000): -4000 gives 0.01, so 10000 is heard as 100, and -2500 gives
    // about 0.0562, heard as 562. Stored values of 5000 and -20000 are pulled to the nearest
    // limit.
    const Case cases[] = {{-4000, -4000, 100}, {0, 0, 10000},           {-10000, -10000, 0},
                          {5000, 0, 10000},     {-20000, -10000, 0},     {1, -2500, 562}};
    for (const Case& c : cases) {
        TempGameDir dir;
        if (c.stored != 1) {
            std::vector<uint8_t> settings = {10, 0, 0, 0, 0};
            // The volume follows the first byte, low byte first: -4000 is 0xFFFFF060 and is
            // written as 60 F0 FF FF. The cast to unsigned comes before the shift, so the sign
            // plays no part in it.
            for (int k = 0; k < 4; ++k) settings[1 + k] = static_cast<uint8_t>(static_cast<uint32_t>(c.stored) >> (8 * k));
            write_file("dat/wdcnf.gxf", settings);
        }
        TestGame t;
        Game& game = *t;
        // The settings must be read before the device opens, because open_sound applies the volume
        // it finds in the game.
        read_settings(game);
        open_sound(game);
        EXPECT_TRUE(game.sound.available);
        EXPECT_TRUE(t.platform.headless_audio().output_open);
        EXPECT_EQ(game.sound.volume, c.volume) << c.stored;

        write_file("gxw/gun.gxw", make_effect_file(constant(10, 10000)));
        ASSERT_TRUE(load_effect(game, "gxw\\gun.gxw", effect_gun));
        play_effect(game, effect_gun);
        EXPECT_EQ(left_side(t.platform.headless_audio().render(1))[0], c.loudness) << c.stored;
        close_sound(game);
        EXPECT_FALSE(t.platform.headless_audio().output_open);
        EXPECT_EQ(game.sound.volume, c.volume) << "kept for the settings file";
    }
}

TEST(SoundDevice, NoOutputLeavesNoSoundAndTheStoredVolume) {
    TempGameDir dir;
    TestGame t;
    Game& game = *t;
    t.platform.headless_audio().output_fails = true;
    // A value other than the default of -2500 shows that the failed open leaves the volume alone.
    game.sound.volume = -700;
    open_sound(game);
    EXPECT_FALSE(game.sound.available);
    EXPECT_EQ(game.sound.volume, -700);
    write_file("gxw/gun.gxw", make_effect_file(constant(10, 10000)));
    EXPECT_FALSE(load_effect(game, "gxw\\gun.gxw", effect_gun));
    // With no device these calls have nothing to act on; the test passes if they return without
    // crashing.
    play_effect(game, effect_gun);
    set_master_volume(game, -100);
    stop_effects(game);
    release_effects(game);
    close_sound(game);
}

TEST(EffectVoices, PlayRestartsTheEffectFromItsBeginning) {
    SoundGame s;
    s.load(effect_gun, ramp(1000));
    play_effect(s.game, effect_gun);
    // Stops after 300 of 1000 samples, so the next play finds the voice in the middle of the
    // effect.
    const std::vector<int16_t> first = s.left(300);
    EXPECT_EQ(first, std::vector<int16_t>(ramp(300)));
    play_effect(s.game, effect_gun);
    const std::vector<int16_t> again = s.left(1000);
    // The full ramp from 1 shows a restart: a continued voice would begin at 301, and a second
    // voice on top would add to the values.
    EXPECT_EQ(again, ramp(1000));
    EXPECT_TRUE(silent(s.left(50)));  // once through, then quiet
    // One event for each play and none for opening, loading or rendering. The ASSERT also guards
    // the index below.
    ASSERT_EQ(s.audio.events.size(), 2u);
    EXPECT_EQ(s.audio.events[1].what, "effect");
    EXPECT_EQ(s.audio.events[1].which, effect_gun);
}

TEST(EffectVoices, DifferentEffectsSoundTogether) {
    SoundGame s;
    s.load(effect_gun, constant(100, 1000));
    s.load(effect_jump, constant(300, 200));
    play_effect(s.game, effect_gun);
    play_effect(s.game, effect_jump);
    const std::vector<int16_t> out = s.left(400);
    // While both play, the samples add up: 1000 + 200. The gun ends after 100 frames and the jump
    // alone goes on to frame 299.
    EXPECT_EQ(out[0], 1200);
    EXPECT_EQ(out[99], 1200);
    EXPECT_EQ(out[100], 200);
    EXPECT_EQ(out[299], 200);
    EXPECT_EQ(out[300], 0);
}

TEST(EffectVoices, LoudMixIsClippedNotWrapped) {
    SoundGame s;
    s.load(effect_gun, constant(10, 30000));
    s.load(effect_bomb, constant(10, 30000));
    s.load(effect_hit, constant(10, -30000));
    play_effect(s.game, effect_gun);
    play_effect(s.game, effect_bomb);
    // The sum of 60000 is held at the 16-bit maximum; wrapped, it would come out as -5536.
    EXPECT_EQ(s.left(1)[0], 32767);
    // Nine frames of both loud effects are still to come and would cancel part of the next one.
    stop_effects(s.game);
    play_effect(s.game, effect_hit);
    play_effect(s.game, effect_hit);  // one voice: restarted, not doubled
    EXPECT_EQ(s.left(1)[0], -30000);
}

TEST(EffectVoices, StopEffectsSilencesEveryVoice) {
    SoundGame s;
    s.load(effect_gun, constant(1000, 1000));
    s.load(effect_beem, constant(1000, 1000));
    play_effect(s.game, effect_gun);
    play_effect(s.game, effect_beem);
    // Moves both voices past their start, so the stop is tested on voices in mid-play.
    s.left(10);
    stop_effects(s.game);
    EXPECT_TRUE(silent(s.left(100)));
    release_effects(s.game);
    play_effect(s.game, effect_gun);  // an emptied slot plays nothing
    EXPECT_TRUE(silent(s.left(100)));
}

TEST(MasterVolume, ScalesTheMixInHundredthsOfADecibel) {
    SoundGame s;
    s.load(effect_gun, constant(5000, 10000));
    struct Case {
        int32_t volume;
        int16_t heard;
    };
    // Out-of-range values are refused and the volume before them stays.
    const Case cases[] = {{0, 10000}, {-2000, 1000}, {-2500, 562}, {1, 562}, {-10000, 0}, {-10001, 0}, {-33, 9627}};
    for (const Case& c : cases) {
        set_master_volume(s.game, c.volume);
        // Playing again each time puts the voice back at its start, whatever the round before has
        // used up.
        play_effect(s.game, effect_gun);
        EXPECT_EQ(s.left(1)[0], c.heard) << c.volume;
    }
}

// The ten effect files, each a different constant, with one left out or replaced.
void write_effect_files(int missing_slot = -1) {
    for (int slot = 0; slot < effect_count; ++slot) {
        // The default of -1 matches no slot, so all the files are written.
        if (slot == missing_slot) continue;
        std::string path = effect_files[slot];
        // The game's table uses backslashes, while the test writes the files with forward slashes.
        std::replace(path.begin(), path.end(), '\\', '/');
        write_file(path, make_effect_file(constant(100, static_cast<int16_t>(1000 + slot))));
    }
}

// The device is not opened here and there is no destructor to close it: each test calls start_up
// once its files are in place, and shut_down itself.
struct StartedGame {
    TempGameDir dir;
    TestGame t;
    Game& game = *t;
    HeadlessAudio& audio = t.platform.headless_audio();
    StartedGame() { write_test_sprite_sheets(); }
};

TEST(EffectLoading, MissingSsaiLoadsTheSixBeforeItAndThenNoEffectPlays) {
    StartedGame s;
    write_effect_files(effect_ssai);
    // A missing effect file does not fail the start; the game runs on without effects.
    ASSERT_TRUE(start_up(s.game));
    EXPECT_FALSE(s.game.sound.available);
    for (int slot = 0; slot < effect_count; ++slot) {
        // Loading stops at the first failure, so later slots stay empty though their files exist.
        // The primary buffer remains even when sound is marked unavailable, which is why it can be
        // looked into here.
        EXPECT_EQ(s.game.sound.primary->effects[slot].has_value(), slot < effect_ssai) << slot;
    }
    // The slots before the gap are filled, yet they must not play either: the switch is for the
    // whole set, not for each effect.
    for (int e = 0; e < effect_count; ++e) play_effect_if_on(s.game, static_cast<Effect>(e));
    EXPECT_TRUE(s.audio.events.empty());
    EXPECT_TRUE(silent(s.audio.render(200)));
    shut_down(s.game);
}

TEST(EffectLoading, StandardWaveFileLeavesTheGameWithoutEffects) {
    StartedGame s;
    write_effect_files();
    // Replaces the good file just written. Since every slot is then expected empty, the gun has to
    // be the first effect loaded.
    write_file("gxw/gun.gxw", make_riff("WAVE", {{"fmt ", make_format(1, 1, 22050, 16)}, {"data", pcm16_bytes({1, 2})}}));
    ASSERT_TRUE(start_up(s.game));
    EXPECT_FALSE(s.game.sound.available);
    for (const auto& slot : s.game.sound.primary->effects) EXPECT_FALSE(slot.has_value());
    shut_down(s.game);
}

TEST(EffectLoading, SoundSwitchOffCreatesNoDeviceAndNoSynthesizer) {
    StartedGame s;
    write_effect_files();
    // The volume is stored low byte first: 9C FF FF FF is 0xFFFFFF9C, or -100.
    write_file("dat/wdcnf.gxf", {10, 0x9C, 0xFF, 0xFF, 0xFF, 0});  // volume -100, switch off
    ASSERT_TRUE(start_up(s.game));
    // These count openings since the beginning, so a device opened and closed again during the
    // start would show as well.
    EXPECT_EQ(s.audio.outputs_opened, 0);
    EXPECT_EQ(s.audio.synths_created, 0);
    EXPECT_FALSE(s.game.music.available);
    EXPECT_EQ(s.game.sound.volume, -100);
    shut_down(s.game);
    // Shutting down must not report a music stop when no music was ever set up.
    EXPECT_TRUE(s.audio.events.empty());
}

TEST(Shutdown, LeavesNothingPlayingAndNothingOpen) {
    StartedGame s;
    write_effect_files();
    write_file("gxm/stg0.gxm", make_test_midi());
    ASSERT_TRUE(start_up(s.game));
    ASSERT_TRUE(sound_on(s.game));
    for (int e = 0; e < effect_count; ++e) play_effect_if_on(s.game, static_cast<Effect>(e));
    play_stage_music(s.game);
    // Shows that something was sounding before the shutdown; without it the silence below would
    // prove little.
    EXPECT_FALSE(silent(s.audio.render(100)));
    shut_down(s.game);
    EXPECT_FALSE(s.audio.output_open);
    EXPECT_EQ(s.game.sound.primary, nullptr);
    EXPECT_EQ(s.game.music.performance, nullptr);
    // The headless audio can still be rendered once the output is closed, so a voice left behind
    // would be heard here.
    EXPECT_TRUE(silent(s.audio.render(100)));
    EXPECT_EQ(s.audio.events.back().what, "music_stop");
}

// Under ThreadSanitizer this shows every change of the mix is made under the
// audio lock; elsewhere it shows the mix survives changes from another thread.
TEST(AudioThread, GameThreadChangesTheMixWhileTheStreamPlays) {
    SoundGame s;
    write_file("gxm/stg0.gxm", make_test_midi());
    open_music(s.game);
    // All slots are filled before the stream thread starts, so the loop below changes playing and
    // volume but never loads an effect.
    for (int e = 0; e < effect_count; ++e) s.load(static_cast<Effect>(e), ramp(300));
    std::atomic<bool> done{false};
    // The thread uses s and done by reference, so it has to be joined before either goes away.
    // Nothing up to the join may return early, as with an ASSERT: destroying a running std::thread
    // ends the program.
    std::thread stream([&] {
        while (!done) s.audio.render(256);
    });
    for (int round = 0; round < 200; ++round) {
        play_effect(s.game, static_cast<Effect>(round % effect_count));
        // Runs from 0 down to -9950, so no round is refused for its volume.
        set_master_volume(s.game, -(round * 50));
        // Music starts in rounds 0, 50, 100 and 150 and stops 25 rounds after each, so loading and
        // releasing a piece also happen while the stream renders.
        if (round % 50 == 0) play_stage_music(s.game);
        if (round % 50 == 25) stop_music(s.game);
        if (round % 70 == 0) stop_effects(s.game);
        std::this_thread::yield();
    }
    // Music and effects are torn down while the other thread is still rendering, to cover that
    // overlap too. The device itself stays open until the destructor of s, after the join.
    close_music(s.game);
    release_effects(s.game);
    done = true;
    stream.join();
}

}  // namespace
