// Audio output and the MIDI synthesizer, as the audio Part sees them.
#pragma once

#include <cstdint>
#include <memory>

// Fills `frames` interleaved stereo 16-bit frames; runs on the platform's
// audio thread (or, headless, on the caller's).
using AudioFill = void (*)(void* user, int16_t* out, int frames);

class MusicSynth {
public:
    virtual ~MusicSynth() = default;
    // Loads a Standard MIDI File; false when it is missing or refused.
    virtual bool load(const char* host_path) = 0;
    virtual void play_looping() = 0;
    // Stops at once and releases the loaded piece.
    virtual void stop_and_unload() = 0;
    // Adds `frames` stereo frames of the playing piece to `out` (float, -1..1).
    virtual void render(float* out, int frames) = 0;
};

class AudioPlatform {
public:
    virtual ~AudioPlatform() = default;
    // Opens the output at about `rate` Hz stereo; returns the rate obtained,
    // or 0 when no device can be opened. `fill` is called until close_output.
    virtual int open_output(int rate, AudioFill fill, void* user) = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual void close_output() = 0;
    virtual std::unique_ptr<MusicSynth> create_synth(int rate) = 0;
    // Told of every effect and music start or stop, for tests and the runner.
    virtual void note_event(const char* what, int which) = 0;
};

std::unique_ptr<AudioPlatform> make_sdl_audio();
