// The MIDI synthesizer of the web build, in place of fluid_synth.cpp: the
// same FluidSynth calls, carried to FluidSynth's WebAssembly module by
// web/fluid_bridge.js. A page has one thread, and the browser's audio
// callback runs between the game's frames, so FluidSynth is called directly:
// the game checks every piece before it comes here.
#include <fluidsynth.h>

#include <string>

#include "platform/synth/fluid_synth.h"

namespace {

// The soundfont the web build packs, at the path the desktop game also tries.
constexpr const char* packed_soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// FluidSynth's default gain of 0.2 is far too quiet beside full-scale effects.
constexpr double synth_gain = 1.0;

class WebMusicSynth : public MusicSynth {
public:
    WebMusicSynth(fluid_settings_t* settings, fluid_synth_t* synth) : settings_(settings), synth_(synth) {}
    ~WebMusicSynth() override {
        release_player();
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    WebMusicSynth(const WebMusicSynth&) = delete;
    WebMusicSynth& operator=(const WebMusicSynth&) = delete;

    bool load(const char* host_path) override {
        piece_ = fluid_is_midifile(host_path) ? host_path : "";
        return !piece_.empty();
    }

    void play_looping() override {
        release_player();
        if (piece_.empty()) return;
        player_ = new_fluid_player(synth_);
        if (player_ == nullptr) return;
        fluid_player_add(player_, piece_.c_str());
        fluid_player_set_loop(player_, -1);
        fluid_player_play(player_);
    }

    void stop_and_unload() override {
        release_player();
        piece_.clear();
    }

    void render(float* out, int frames) override { fluid_synth_write_float(synth_, frames, out, 0, 2, out, 1, 2); }

private:
    void release_player() {
        if (player_ == nullptr) return;
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
        fluid_synth_all_sounds_off(synth_, -1);
    }

    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
    fluid_player_t* player_ = nullptr;
    std::string piece_;
};

}  // namespace

std::unique_ptr<MusicSynth> make_fluid_synth(int rate) {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", synth_gain);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth == nullptr || fluid_synth_sfload(synth, packed_soundfont, 1) == FLUID_FAILED) {
        if (synth != nullptr) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return nullptr;
    }
    return std::make_unique<WebMusicSynth>(settings, synth);
}
