// Audio output and the MIDI synthesizer, as the game's audio code uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// One effect or music event that the game started, as the game's audio code
// reported it through note_event.
struct AudioEvent {
    std::string what;  // "effect", "music_start", "music_stop"
    int which = 0;
    uint32_t tick = 0;
};

// Fills `frames` interleaved stereo 16-bit frames; runs on the platform's
// audio thread (or, headless, on the caller's) with the audio lock held.
using AudioFill = void (*)(void* user, int16_t* out, int frames);

// A General MIDI synthesizer playing one piece at a time. render runs inside
// the fill; play_looping and stop_and_unload change what render plays, so
// they are called with the audio lock held. load only reads the file.
class MusicSynth {
public:
    virtual ~MusicSynth() = default;
    // Reads a Standard MIDI File (whatever its extension); false when it is
    // missing or not a MIDI file.
    virtual bool load(const char* host_path) = 0;
    // Plays the loaded piece from its start, over and over.
    virtual void play_looping() = 0;
    // Stops at once and releases the loaded piece.
    virtual void stop_and_unload() = 0;
    // Writes `frames` interleaved stereo frames (float, -1..1).
    virtual void render(float* out, int frames) = 0;
    // The master volume as a factor. A synthesizer rendered into the stream
    // leaves it to the mix; one that plays on a device of its own applies it.
    virtual void set_output_gain(float gain) { (void)gain; }
};

class AudioPlatform {
public:
    virtual ~AudioPlatform() = default;
    // Opens the output at about `rate` Hz, 16-bit stereo; returns the rate
    // obtained, or 0 when no device can be opened. `fill` is called until
    // close_output, which returns only after the last call.
    virtual int open_output(int rate, AudioFill fill, void* user) = 0;
    // Keeps `fill` from running while the game changes what it mixes.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual void close_output() = 0;
    // While paused, `fill` is not called: effects and music stand still.
    virtual void pause_output(bool paused) = 0;
    // A synthesizer rendering at `rate`, its instruments loaded; null when
    // none can be made.
    virtual std::unique_ptr<MusicSynth> create_synth(int rate) = 0;
    // Told of every effect and music start or stop, for tests and the runner.
    virtual void note_event(const char* what, int which) = 0;

    // An output that mixes where the game's memory cannot be reached (a
    // page's audio thread) never calls `fill`: it mixes as mix_audio does,
    // from its own copy of the effects, and is told here of every change the
    // game makes to the mix. An output that calls `fill` ignores them.
    // `samples` are interleaved stereo, as much as the file delivered;
    // `frames` is the effect's whole length.
    virtual void mirror_effect(int /*slot*/, const int16_t* /*samples*/, size_t /*sample_count*/,
                               int64_t /*frames*/) {}
    virtual void mirror_voice_start(int /*slot*/) {}
    virtual void mirror_voices_stop() {}
    virtual void mirror_gain(float /*gain*/) {}
};
