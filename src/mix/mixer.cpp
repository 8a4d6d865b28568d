/*
 * Mixes the music and the effect voices in floating point, applies the master gain and writes
 * 16-bit stereo. mix_audio cuts a request into chunks that fit the scratch vectors. Within a chunk
 * the music or silence sets the sum, then each playing voice adds to it and moves on.
 */
#include "mix/mixer.h"

#include <algorithm>
#include <cmath>

float volume_gain(int32_t volume) { return static_cast<float>(std::pow(10.0, volume / 2000.0)); }

void start_voice(Mixer& mixer, int slot) {
    if (!mixer.effects[slot]) return;
    mixer.voices[slot] = Voice{0, true};
}

void stop_voices(Mixer& mixer) {
    for (Voice& voice : mixer.voices) voice.playing = false;
}

namespace {

void add_voice(const EffectBuffer& effect, Voice& voice, float* sum, int frames) {
    const int64_t delivered = static_cast<int64_t>(effect.samples.size() / 2);
    const int64_t count = std::min<int64_t>(frames, effect.frames - voice.position);
    // Past the delivered samples this is 0, yet the position still advances by count, so the
    // silent rest takes its full time.
    const int64_t audible = std::clamp<int64_t>(delivered - voice.position, 0, count);
    const int16_t* samples = effect.samples.data() + voice.position * 2;
    for (int64_t i = 0; i < audible * 2; ++i) sum[i] += samples[i];
    voice.position += count;
    if (voice.position >= effect.frames) voice.playing = false;
}

void mix_chunk(Mixer& mixer, int16_t* out, int frames) {
    float* sum = mixer.sum.data();
    const int values = frames * 2;
    if (mixer.music != nullptr) {
        mixer.music->render(mixer.music_frames.data(), frames);
        // Assigned, not added: this also clears the previous chunk's sum, so it must come before
        // the voices.
        for (int i = 0; i < values; ++i) sum[i] = mixer.music_frames[i] * 32767.0f;
    } else {
        std::fill(sum, sum + values, 0.0f);
    }
    for (int slot = 0; slot < mixer_voice_count; ++slot) {
        if (mixer.voices[slot].playing) add_voice(*mixer.effects[slot], mixer.voices[slot], sum, frames);
    }
    for (int i = 0; i < values; ++i) {
        // The gain comes before the limit, so a loud sum turned down is not clipped: 40000 at gain
        // 0.5 gives 20000.
        const float scaled = std::nearbyint(sum[i] * mixer.gain);
        out[i] = static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
    }
}

}  // namespace

void mix_audio(void* user, int16_t* out, int frames) {
    Mixer& mixer = *static_cast<Mixer*>(user);
    for (int done = 0; done < frames; done += mix_chunk_frames) {
        mix_chunk(mixer, out + done * 2, std::min(mix_chunk_frames, frames - done));
    }
}
