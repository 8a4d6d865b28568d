// The one output stream: one voice per effect, the music, and the master
// gain. Everything here is shared with the audio thread, so the game thread
// changes it only while it holds the platform's audio lock; the fill runs
// with that lock held.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mix/effect_buffer.h"
#include "platform/audio_platform.h"

constexpr int mixer_voice_count = 10;
constexpr int mix_chunk_frames = 256;

struct Voice {
    int64_t position = 0;  // output frames played since the start
    bool playing = false;
};

struct Mixer {
    int rate = 0;      // output frames per second
    float gain = 1.0f; // master volume as a factor
    std::optional<EffectBuffer> effects[mixer_voice_count];  // empty slot: not loaded
    Voice voices[mixer_voice_count];
    MusicSynth* music = nullptr;  // owned by the music record
    std::vector<float> music_frames = std::vector<float>(2 * mix_chunk_frames);
    std::vector<float> sum = std::vector<float>(2 * mix_chunk_frames);
};

// Hundredths of a decibel to a factor: 0 is 1, -2000 is 0.1, -10000 is 1e-5.
float volume_gain(int32_t volume);

// Restarts the slot's voice from its first frame; nothing for an empty slot.
void start_voice(Mixer& mixer, int slot);
void stop_voices(Mixer& mixer);

// The AudioFill of the stream: `user` is the Mixer.
void mix_audio(void* user, int16_t* out, int frames);
