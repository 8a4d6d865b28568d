#include "platform/windows/midi_out_synth.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

#include "platform/windows/midi_sequencer.h"

namespace {

constexpr uint32_t control_change = 0xB0;
constexpr uint32_t channel_volume = 7;
constexpr uint8_t default_channel_volume = 100;  // General MIDI's after a reset

// The sequencer's messages go to `output`, from the sequencer's thread and
// the game's. The master volume reaches the music as each channel's volume
// controller, scaled: the controller's loudness goes as its square (40 log10
// of the ratio in decibels), so the square root of the gain gives the same
// decibels.
class SequencedSynth : public MusicSynth {
public:
    SequencedSynth(std::function<void(uint32_t)> output, std::function<void()> release)
        : output_(std::move(output)), release_(std::move(release)),
          sequencer_([this](uint32_t message, uint64_t) { send(message); }) {
        channel_volumes_.fill(default_channel_volume);
    }
    ~SequencedSynth() override {
        sequencer_.stop();
        release_();
    }
    SequencedSynth(const SequencedSynth&) = delete;
    SequencedSynth& operator=(const SequencedSynth&) = delete;

    bool load(const char* host_path) override {
        std::ifstream file(host_path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        loaded_ = file.good() || file.eof() ? read_midi_piece(bytes, piece_) : false;
        return loaded_;
    }

    void play_looping() override {
        if (!loaded_) return;
        sequencer_.play_looping(piece_);
    }

    void stop_and_unload() override {
        sequencer_.stop();
        loaded_ = false;
        piece_ = MidiPiece{};
    }

    // The device makes the sound; the stream's share is silence.
    void render(float* out, int frames) override { std::fill(out, out + 2 * frames, 0.0f); }

    void set_output_gain(float gain) override {
        std::lock_guard<std::mutex> hold(mutex_);
        volume_factor_ = std::sqrt(std::max(gain, 0.0f));
        for (uint32_t channel = 0; channel < 16; ++channel) send_channel_volume(channel);
    }

private:
    void send(uint32_t message) {
        std::lock_guard<std::mutex> hold(mutex_);
        const uint32_t status = message & 0xF0;
        const uint32_t channel = message & 0x0F;
        if (status == control_change && ((message >> 8) & 0x7F) == channel_volume) {
            channel_volumes_[channel] = static_cast<uint8_t>((message >> 16) & 0x7F);
            send_channel_volume(channel);
            return;
        }
        // A reset of all controllers sets the volume back on the device too.
        if (status == control_change && ((message >> 8) & 0x7F) == 121) {
            output_(message);
            channel_volumes_[channel] = default_channel_volume;
            send_channel_volume(channel);
            return;
        }
        output_(message);
    }

    void send_channel_volume(uint32_t channel) {
        const long scaled = std::lround(channel_volumes_[channel] * volume_factor_);
        output_((control_change | channel) | (channel_volume << 8) |
                                     (static_cast<uint32_t>(std::clamp(scaled, 0L, 127L)) << 16));
    }

    std::function<void(uint32_t)> output_;
    std::function<void()> release_;
    std::mutex mutex_;  // the game's volume and the sequencer's sends
    std::array<uint8_t, 16> channel_volumes_{};
    float volume_factor_ = 1.0f;
    MidiPiece piece_;
    bool loaded_ = false;
    MidiSequencer sequencer_;  // last: its thread stops before the rest goes
};

}  // namespace

std::unique_ptr<MusicSynth> make_midi_out_synth() {
    HMIDIOUT device = nullptr;
    if (midiOutGetNumDevs() == 0 || midiOutOpen(&device, MIDI_MAPPER, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        std::fprintf(stderr, "wendrix2: music is off: the system has no MIDI output\n");
        return nullptr;
    }
    return std::make_unique<SequencedSynth>([device](uint32_t message) { midiOutShortMsg(device, message); },
                                            [device] {
                                                midiOutReset(device);
                                                midiOutClose(device);
                                            });
}

std::unique_ptr<MusicSynth> make_silent_sequenced_synth() {
    return std::make_unique<SequencedSynth>([](uint32_t) {}, [] {});
}
