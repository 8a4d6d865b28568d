// The sound output of the web build: the page's audio worklet (web/
// audio_output.js, web/audio_worklet.js) makes the music with FluidSynth and
// mixes the effects over it on the browser's audio thread, so that nothing
// the main thread does is heard as a gap. That thread cannot reach the game's
// memory: the game's mixer is mirrored there, told of every change, and the
// fill is never called.
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <string>

namespace {

// The soundfont the web build packs, at the path the desktop game also tries.
constexpr const char* packed_soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// FluidSynth's default gain of 0.2 is far too quiet beside full-scale effects.
constexpr double synth_gain = 1.0;

EM_JS(int, open_page_output, (int rate), { return Module['audioOutput'].open(rate); });
EM_JS(void, close_page_output, (), { Module['audioOutput'].close(); });
EM_JS(void, pause_page_output, (int paused), { Module['audioOutput'].pause(paused !== 0); });
EM_JS(void, mirror_page_gain, (float gain), { Module['audioOutput'].setGain(gain); });
EM_JS(void, mirror_page_voice_start, (int slot), { Module['audioOutput'].startVoice(slot); });
EM_JS(void, mirror_page_voices_stop, (), { Module['audioOutput'].stopVoices(); });
EM_JS(void, mirror_page_effect, (int slot, const int16_t* samples, int count, double frames), {
    Module['audioOutput'].keepEffect(slot, HEAP16.slice(samples >> 1, (samples >> 1) + count), frames);
});
// False when the game has no such file.
EM_JS(int, open_page_synth, (int rate, double gain, const char* soundfont), {
    let bytes;
    try {
        bytes = FS.readFile(UTF8ToString(soundfont));
    } catch (error) {
        return 0;
    }
    Module['audioOutput'].openSynth(rate, gain, bytes);
    return 1;
});
// The piece's bytes, when it is a Standard MIDI File; false otherwise.
EM_JS(int, play_page_piece, (const char* path), {
    let bytes;
    try {
        bytes = FS.readFile(UTF8ToString(path));
    } catch (error) {
        return 0;
    }
    Module['audioOutput'].playPiece(bytes);
    return 1;
});
EM_JS(void, stop_page_piece, (), { Module['audioOutput'].stopPiece(); });

// The game checks every piece before it comes here (music.cpp); the file is
// read again when it starts, as FluidSynth's player reads its file then.
class PageSynth : public MusicSynth {
public:
    bool load(const char* host_path) override {
        piece_ = host_path;
        return true;
    }
    void play_looping() override {
        if (!piece_.empty()) play_page_piece(piece_.c_str());
    }
    void stop_and_unload() override {
        stop_page_piece();
        piece_.clear();
    }
    // The worklet renders the music itself.
    void render(float* out, int frames) override {
        for (int i = 0; i < 2 * frames; ++i) out[i] = 0.0f;
    }

private:
    std::string piece_;
};

class PageAudio : public AudioPlatform {
public:
    ~PageAudio() override { close_output(); }

    int open_output(int rate, AudioFill, void*) override {
        if (open_) return 0;
        const int obtained = open_page_output(rate);
        open_ = obtained > 0;
        return obtained;
    }
    // The game's records are the main thread's alone: nothing to lock.
    void lock() override {}
    void unlock() override {}
    void close_output() override {
        if (open_) close_page_output();
        open_ = false;
    }
    void pause_output(bool paused) override {
        if (open_) pause_page_output(paused ? 1 : 0);
    }
    std::unique_ptr<MusicSynth> create_synth(int rate) override {
        if (!open_ || open_page_synth(rate, synth_gain, packed_soundfont) == 0) return nullptr;
        return std::make_unique<PageSynth>();
    }
    void note_event(const char*, int) override {}

    void mirror_effect(int slot, const int16_t* samples, size_t sample_count, int64_t frames) override {
        if (open_) mirror_page_effect(slot, samples, static_cast<int>(sample_count), static_cast<double>(frames));
    }
    void mirror_voice_start(int slot) override {
        if (open_) mirror_page_voice_start(slot);
    }
    void mirror_voices_stop() override {
        if (open_) mirror_page_voices_stop();
    }
    void mirror_gain(float gain) override {
        if (open_) mirror_page_gain(gain);
    }

private:
    bool open_ = false;
};

}  // namespace

std::unique_ptr<AudioPlatform> make_web_audio() { return std::make_unique<PageAudio>(); }
