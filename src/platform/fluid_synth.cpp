#include "platform/fluid_synth.h"

#include <fluidsynth.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The largest installed General MIDI set wins: FluidR3 when present, else
// what the system's default link points to, else the small TimGM6mb.
constexpr const char* soundfont_paths[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// FluidSynth's default gain of 0.2 is far too quiet beside full-scale effects.
constexpr double synth_gain = 1.0;

// FluidSynth's player, looping forever, spins without end inside the audio
// thread on a piece it cannot parse or one that lasts no time at all. So each
// piece is first parsed by a player on a silent synthesizer of its own, and
// only a piece that parses and has length is handed to the real one.
class PieceChecker {
public:
    PieceChecker() {
        settings_ = new_fluid_settings();
        if (settings_ == nullptr) return;
        fluid_settings_setint(settings_, "synth.polyphony", 16);
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        synth_ = new_fluid_synth(settings_);
    }
    ~PieceChecker() {
        if (synth_ != nullptr) delete_fluid_synth(synth_);
        if (settings_ != nullptr) delete_fluid_settings(settings_);
    }
    PieceChecker(const PieceChecker&) = delete;
    PieceChecker& operator=(const PieceChecker&) = delete;

    bool ready() const { return synth_ != nullptr; }

    bool playable(const std::vector<char>& piece) {
        fluid_player_t* player = new_fluid_player(synth_);
        if (player == nullptr) return false;
        bool parsed = false;
        if (fluid_player_add_mem(player, piece.data(), piece.size()) == FLUID_OK &&
            fluid_player_play(player) == FLUID_OK) {
            // The player reads the piece on its first tick, played once here.
            float scratch[2 * check_frames];
            fluid_synth_write_float(synth_, check_frames, scratch, 0, 2, scratch, 1, 2);
            parsed = fluid_player_get_total_ticks(player) > 0;
        }
        fluid_player_stop(player);
        delete_fluid_player(player);
        fluid_synth_system_reset(synth_);
        return parsed;
    }

private:
    static constexpr int check_frames = 64;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
};

class FluidMusicSynth : public MusicSynth {
public:
    FluidMusicSynth(fluid_settings_t* settings, fluid_synth_t* synth) : settings_(settings), synth_(synth) {}
    ~FluidMusicSynth() override {
        release_player();
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    bool can_check() const { return checker_.ready(); }
    FluidMusicSynth(const FluidMusicSynth&) = delete;
    FluidMusicSynth& operator=(const FluidMusicSynth&) = delete;

    bool load(const char* host_path) override {
        piece_.clear();
        if (!fluid_is_midifile(host_path)) return false;
        std::ifstream in(host_path, std::ios::binary);
        piece_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad() || !checker_.playable(piece_)) {
            piece_.clear();
            return false;
        }
        return true;
    }

    void play_looping() override {
        release_player();
        if (piece_.empty()) return;
        player_ = new_fluid_player(synth_);
        if (player_ == nullptr) return;
        // The player keeps a copy of the piece.
        fluid_player_add_mem(player_, piece_.data(), piece_.size());
        fluid_player_set_loop(player_, -1);
        fluid_player_play(player_);
    }

    void stop_and_unload() override {
        release_player();
        piece_.clear();
    }

    void render(float* out, int frames) override {
        fluid_synth_write_float(synth_, frames, out, 0, 2, out, 1, 2);
    }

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
    std::vector<char> piece_;
    PieceChecker checker_;
};

bool load_soundfont(fluid_synth_t* synth) {
    for (const char* path : soundfont_paths) {
        if (fluid_synth_sfload(synth, path, 1) != FLUID_FAILED) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<MusicSynth> make_fluid_synth(int rate) {
    // The game logs nothing; FluidSynth would otherwise print its complaints.
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, nullptr, nullptr);

    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", synth_gain);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth == nullptr) {
        delete_fluid_settings(settings);
        return nullptr;
    }
    if (!load_soundfont(synth)) {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return nullptr;
    }
    auto music = std::make_unique<FluidMusicSynth>(settings, synth);
    if (!music->can_check()) return nullptr;
    return music;
}
