// Music: Standard MIDI files under the game's extension, played looping by
// the synthesizer into the sound stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "core/game.h"
#include "platform/synth/fluid_synth.h"
#include "support/audio_fixtures.h"
#include "support/fixtures.h"

namespace {

constexpr int rate = 22050;

double loudness(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// A game with the sound stream open at unit gain and the synthesizer ready.
struct MusicGame {
    TempGameDir dir;
    TestGame t;
    Game& game = *t;
    HeadlessAudio& audio = t.platform.headless_audio();

    MusicGame() {
        open_sound(game);
        set_master_volume(game, 0);
        open_music(game);
    }
    ~MusicGame() {
        close_music(game);
        close_sound(game);
    }
    // The loudness of the next `ms` milliseconds of output.
    double listen(int ms) { return loudness(audio.render(rate * ms / 1000)); }
    bool started(int which) const {
        return std::any_of(audio.events.begin(), audio.events.end(),
                           [&](const AudioEvent& e) { return e.what == "music_start" && e.which == which; });
    }
};

constexpr double audible = 100;  // well above rounding noise, far below a played note
constexpr double quiet = 2;

TEST(Music, StageMusicSoundsAndKeepsPlayingPastItsEnd) {
    MusicGame m;
    ASSERT_TRUE(m.game.music.available);
    write_file("gxm/stg2.gxm", make_test_midi());
    m.game.stage.number = 2;
    ASSERT_TRUE(play_stage_music(m.game));
    EXPECT_TRUE(m.started(2));
    EXPECT_GT(m.listen(400), audible);
    // The piece lasts half a second; ten times over it is still playing.
    m.listen(4600);
    EXPECT_GT(m.listen(400), audible);
}

TEST(Music, MissingStageMusicLeavesThatStageSilentAndTheNextOnePlays) {
    MusicGame m;
    write_file("gxm/stg4.gxm", make_test_midi());
    m.game.stage.number = 3;
    EXPECT_FALSE(play_stage_music(m.game));
    EXPECT_FALSE(m.started(3));
    EXPECT_LT(m.listen(500), quiet);
    stop_music(m.game);
    m.game.stage.number = 4;
    EXPECT_TRUE(play_stage_music(m.game));
    EXPECT_GT(m.listen(400), audible);
}

TEST(Music, StoppingSilencesAndReleasesThePieceBeforeTheNext) {
    MusicGame m;
    write_file("gxm/stg0.gxm", make_test_midi());
    write_file("gxm/end.gxm", make_midi_file({{0, 1000, 72}}, 1000));
    ASSERT_TRUE(play_stage_music(m.game));
    m.listen(200);
    stop_music(m.game);
    EXPECT_FALSE(m.game.music.segment);
    EXPECT_EQ(m.audio.events.back().what, "music_stop");
    m.listen(1500);  // the room's echo dies away
    EXPECT_LT(m.listen(500), quiet);
    // Released: playing again needs a new load.
    EXPECT_FALSE(play_loaded_music(m.game));
    ASSERT_TRUE(load_music(m.game, "gxm\\end.gxm"));
    ASSERT_TRUE(play_loaded_music(m.game));
    EXPECT_TRUE(m.started(-1));
    EXPECT_GT(m.listen(400), audible);
}

// A time-code division instead of ticks per quarter note.
std::vector<uint8_t> with_time_code_division(std::vector<uint8_t> midi) {
    midi[12] = 0xE7;
    midi[13] = 0x28;
    return midi;
}

// Each is refused before the synthesizer sees it, with one line naming the
// file; FluidSynth's looping player would spin without end on most of them.
TEST(Music, FilesTheSynthesizerCannotPlayAreSilentPieces) {
    const std::vector<uint8_t> midi = make_test_midi();
    std::vector<std::vector<uint8_t>> files = {
        {},
        make_riff("GXFS", {{"d.d.", {1, 2, 3, 4}}}),
        make_midi_file({}, 0),  // a piece that lasts no time
        with_time_code_division(midi),
    };
    for (size_t cut = 10; cut < midi.size(); cut += 3) files.emplace_back(midi.begin(), midi.begin() + cut);
    for (size_t i = 0; i < files.size(); ++i) {
        MusicGame m;
        write_file("gxm/stg0.gxm", files[i]);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(play_stage_music(m.game)) << i;
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors.rfind("wendrix2: gxm/stg0.gxm: ", 0), 0u) << i << ": " << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << i << ": " << errors;
        EXPECT_LT(m.listen(1000), quiet) << i;
        stop_music(m.game);
    }
}

TEST(Music, ADirectoryInPlaceOfAPieceIsRefused) {
    MusicGame m;
    std::filesystem::create_directory("gxm/stg0.gxm");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(play_stage_music(m.game));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "wendrix2: gxm/stg0.gxm: is a directory; this piece is not played\n");
}

// Whatever FluidSynth does with a piece, a render comes back: here its player
// spins without end on a time-code piece, which the game itself never hands it.
TEST(Music, ASynthesizerStuckInAPieceNeverHoldsTheStream) {
    TempGameDir dir;
    write_file("stuck.mid", with_time_code_division(make_test_midi()));
    std::unique_ptr<MusicSynth> synth = make_fluid_synth(rate);
    ASSERT_NE(synth, nullptr);
    ASSERT_TRUE(synth->load("stuck.mid"));
    synth->play_looping();
    std::vector<float> out(2 * 512, 1.0f);
    for (int buffer = 0; buffer < 20; ++buffer) synth->render(out.data(), 512);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    synth->stop_and_unload();
    synth.reset();  // leaves the stuck player behind instead of waiting for it
}

TEST(Music, MasterVolumeReachesTheMusic) {
    MusicGame m;
    write_file("gxm/stg0.gxm", make_midi_file({{0, 3000, 60}}, 3000));
    ASSERT_TRUE(play_stage_music(m.game));
    m.listen(100);
    const double full = m.listen(200);
    set_master_volume(m.game, -2000);
    const double tenth = m.listen(200);
    EXPECT_NEAR(tenth / full, 0.1, 0.03);
    set_master_volume(m.game, -10000);
    EXPECT_LT(m.listen(200), quiet);
}

TEST(Music, NothingToCloseWhenMusicWasNeverSetUp) {
    TempGameDir dir;
    TestGame t;
    Game& game = *t;
    close_music(game);
    EXPECT_FALSE(load_music(game, "gxm\\end.gxm"));
    EXPECT_FALSE(play_stage_music(game));
    EXPECT_FALSE(play_loaded_music(game));
    stop_music(game);
    close_music(game);
    EXPECT_TRUE(t.platform.headless_audio().events.empty());
    EXPECT_EQ(t.platform.headless_audio().synths_created, 0);
}

TEST(Music, NoSynthesizerLeavesNoMusicAndTheEffectsPlaying) {
    TempGameDir dir;
    TestGame t;
    Game& game = *t;
    t.platform.headless_audio().synth_fails = true;
    open_sound(game);
    EXPECT_FALSE(open_music(game));
    EXPECT_FALSE(game.music.available);
    write_file("gxm/stg0.gxm", make_test_midi());
    EXPECT_FALSE(play_stage_music(game));
    write_file("gxw/gun.gxw", make_effect_file(std::vector<int16_t>(10, 10000)));
    ASSERT_TRUE(load_effect(game, "gxw\\gun.gxw", effect_gun));
    play_effect(game, effect_gun);
    EXPECT_GT(t.platform.headless_audio().render(1)[0], 0);
    close_music(game);
    release_effects(game);
    close_sound(game);
}

}  // namespace
