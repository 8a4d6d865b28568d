// The headless platform's audio: no device and no thread of its own. Tests
// pull the mix with render() (from any thread) and read the log of effect and
// music events. Music is real: the synthesizer is FluidSynth's.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_platform.h"

class HeadlessAudio : public AudioPlatform {
public:
    int open_output(int rate, AudioFill fill, void* user) override;
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }
    void close_output() override;
    void pause_output(bool paused) override;
    std::unique_ptr<MusicSynth> create_synth(int rate) override;
    void note_event(const char* what, int which) override;

    // Pulls `frames` stereo frames of the mix, as an audio thread would;
    // silence while no output is open or it is paused.
    std::vector<int16_t> render(int frames);

    bool output_fails = false;
    bool synth_fails = false;
    int output_rate = 22050;
    bool output_open = false;
    bool output_paused = false;
    int outputs_opened = 0;
    int synths_created = 0;
    std::vector<AudioEvent> events;
    const uint32_t* clock_ms = nullptr;  // the platform's tick, for event times

private:
    std::mutex mutex_;
    AudioFill fill_ = nullptr;
    void* user_ = nullptr;
};
