// The audio output on SDL: one device stream, filled by the game's mix on
// SDL's audio thread. The device lock is the audio lock.
#include <SDL.h>

#include "platform/audio_platform.h"
#include "platform/sdl/sdl_platform.h"
#ifdef _WIN32
#include "platform/windows/midi_out_synth.h"
#else
#include "platform/synth/fluid_synth.h"
#endif

namespace {

constexpr Uint16 buffer_frames = 512;  // about 23 ms at 22050 Hz

class SdlAudio : public AudioPlatform {
public:
    ~SdlAudio() override { close_output(); }

    int open_output(int rate, AudioFill fill, void* user) override {
        if (device_ != 0) return 0;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        fill_ = fill;
        user_ = user;
        SDL_AudioSpec wanted{};
        wanted.freq = rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = buffer_frames;
        wanted.callback = &SdlAudio::callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // SDL converts format and channels itself; the rate is the device's
        // own when it differs, and the mix is made at that rate.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return 0;
        }
        SDL_PauseAudioDevice(device_, 0);
        return obtained.freq;
    }

    void lock() override {
        if (device_ != 0) SDL_LockAudioDevice(device_);
    }
    void unlock() override {
        if (device_ != 0) SDL_UnlockAudioDevice(device_);
    }

    void close_output() override {
        if (device_ == 0) return;
        // Closing waits for the audio thread, so no fill runs afterwards.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void pause_output(bool paused) override {
        if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }

#ifdef _WIN32
    // Windows plays the music on its own MIDI output, as the original did.
    std::unique_ptr<MusicSynth> create_synth(int) override { return make_midi_out_synth(); }
#else
    std::unique_ptr<MusicSynth> create_synth(int rate) override { return make_fluid_synth(rate); }
#endif
    void note_event(const char*, int) override {}

private:
    static void callback(void* self, Uint8* stream, int bytes) {
        SdlAudio& audio = *static_cast<SdlAudio*>(self);
        audio.fill_(audio.user_, reinterpret_cast<int16_t*>(stream), bytes / 4);
    }

    SDL_AudioDeviceID device_ = 0;
    AudioFill fill_ = nullptr;
    void* user_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioPlatform> make_sdl_audio() { return std::make_unique<SdlAudio>(); }

// The desktop's platform plays through this output; the web build has one of its own.
std::unique_ptr<Platform> make_sdl_platform(const PortStart& port) { return make_sdl_platform(port, make_sdl_audio()); }
