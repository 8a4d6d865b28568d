// Any bytes offered as a music piece: the game's check decides, and what it
// lets through is played by FluidSynth's looping player, sped up so that many
// loops pass in a short render. A render that never returns is a finding
// (libFuzzer's -timeout): the game hands the player only what passes here.
#include <fluidsynth.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/music.h"

namespace {

constexpr int buffer_frames = 512;
constexpr int buffers = 200;           // about 4.6 s at 22050 Hz
constexpr double tempo_multiplier = 50;  // ... which plays about 4 minutes of the piece

struct Synth {
    fluid_settings_t* settings;
    fluid_synth_t* synth;
    Synth() {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, nullptr, nullptr);
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", 22050);
        synth = new_fluid_synth(settings);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> piece(data, data + size);
    std::string reason;
    if (!piece_is_playable(piece, reason)) {
        if (reason.empty()) __builtin_trap();
        return 0;
    }
    // No soundfont: the notes are silent, the player's work is the same.
    static Synth synth;
    fluid_player_t* player = new_fluid_player(synth.synth);
    fluid_player_add_mem(player, piece.data(), piece.size());
    fluid_player_set_loop(player, -1);
    fluid_player_set_tempo(player, FLUID_PLAYER_TEMPO_INTERNAL, tempo_multiplier);
    fluid_player_play(player);
    float out[2 * buffer_frames];
    for (int i = 0; i < buffers; ++i) fluid_synth_write_float(synth.synth, buffer_frames, out, 0, 2, out, 1, 2);
    fluid_player_stop(player);
    delete_fluid_player(player);
    fluid_synth_system_reset(synth.synth);
    return 0;
}
