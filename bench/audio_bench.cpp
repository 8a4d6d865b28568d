// Ten seconds of the output stream with every effect restarting and the
// music playing, as a share of real time (the goal: at most 5% of one core).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "core/game.h"
#include "support/audio_fixtures.h"
#include "support/fixtures.h"

namespace {

constexpr int output_rate = 22050;
constexpr int seconds = 10;
constexpr int block_frames = 512;  // the SDL stream's buffer

std::vector<int16_t> tone(double seconds_long, uint32_t rate, double pitch) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds_long * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double fade = 1.0 - static_cast<double>(i) / samples.size();
        samples[i] = static_cast<int16_t>(12000 * fade * std::sin(2 * M_PI * pitch * i / rate));
    }
    return samples;
}

// A busy tune: a chord on every beat and a running melody, four seconds long.
std::vector<uint8_t> busy_tune() {
    std::vector<MidiNote> notes;
    for (int beat = 0; beat < 8; ++beat) {
        for (int key : {48, 55, 60, 64}) notes.push_back({beat * 500, 480, key + (beat % 4) * 2});
        for (int step = 0; step < 4; ++step) notes.push_back({beat * 500 + step * 125, 120, 72 + (beat + step) % 12});
    }
    return make_midi_file(notes, 4000);
}

void BM_AudioStream(benchmark::State& state) {
    TempGameDir dir;
    TestGame t;
    Game& game = *t;
    open_sound(game);
    // Effects at the rates and sizes an effect file may have, all converted on load.
    const uint32_t rates[] = {22050, 11025, 44100, 8000, 22050, 16000, 22050, 11025, 48000, 22050};
    for (int slot = 0; slot < effect_count; ++slot) {
        std::string path = effect_files[slot];
        std::replace(path.begin(), path.end(), '\\', '/');
        write_file(path, make_effect_file(tone(0.3 + 0.05 * slot, rates[slot], 200.0 + 90 * slot), rates[slot]));
        if (!load_effect(game, effect_files[slot], slot)) {
            state.SkipWithError("an effect did not load");
            return;
        }
    }
    write_file("gxm/stg0.gxm", busy_tune());
    if (!open_music(game) || !play_stage_music(game)) {
        state.SkipWithError("no music");
        return;
    }
    HeadlessAudio& audio = t.platform.headless_audio();
    for (auto _ : state) {
        for (int done = 0, block = 0; done < seconds * output_rate; done += block_frames, ++block) {
            // Every effect starts again about every 70 ms, far more than the game asks for.
            if (block % 3 == 0) {
                for (int e = 0; e < effect_count; ++e) play_effect(game, static_cast<Effect>(e));
                audio.events.clear();
            }
            benchmark::DoNotOptimize(audio.render(block_frames));
        }
    }
    // Seconds of the rendering thread's processor time per second of sound.
    state.counters["share_of_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * seconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    close_music(game);
    release_effects(game);
    close_sound(game);
}

}  // namespace

BENCHMARK(BM_AudioStream)->Unit(benchmark::kMillisecond);
