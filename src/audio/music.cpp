/*
 * Plays one looping MIDI piece at a time through a synthesizer that the sound stream's mixer mixes
 * in. The sound output must be open first, because open_music attaches the synthesizer to its
 * Mixer; then a piece is loaded, and only a loaded piece can be started. In MusicRecord, available
 * means the synthesizer exists and segment that a piece is ready. Starting, stopping, attaching
 * and detaching the synthesizer happen under AudioLock, while loading and event notes stay outside
 * it.
 */
#include "audio/music.h"

#include <string>
#include <vector>

#include "audio/audio_lock.h"
#include "audio/midi_check.h"
#include "core/game.h"
#include "core/game_file.h"
#include "core/paths.h"

namespace {

constexpr int ending_music = -1;  // told to the platform in place of a stage number

// The whole piece is checked before the synthesizer sees it: a cut or damaged
// file must not reach FluidSynth's player.
bool piece_file_is_playable(const std::string& host) {
    std::vector<uint8_t> bytes;
    std::string reason;
    // The reason comes from whichever step failed first, the reading or the check.
    if (read_game_file(host, bytes, reason) && piece_is_playable(bytes, reason)) return true;
    report_file_failure(host, reason + "; this piece is not played");
    return false;
}

bool start_loaded_music(Game& game, int which) {
    MusicRecord& music = game.music;
    if (!music.available || !music.segment) return false;
    {
        AudioLock lock(game);
        music.performance->play_looping();
    }
    game.platform->audio().note_event("music_start", which);
    return true;
}

}  // namespace

bool piece_is_playable(const std::vector<uint8_t>& piece, std::string& reason) {
    MidiSummary summary;
    if (!check_midi(piece, summary, reason)) return false;
    if (summary.ticks_per_quarter == 0) {
        reason = "its division is in time code, which the synthesizer does not play";
        return false;
    }
    if (summary.length_ticks == 0) {
        reason = "the piece lasts no time";
        return false;
    }
    return true;
}

bool open_music(Game& game) {
    MusicRecord& music = game.music;
    music.available = false;
    music.segment = false;
    Mixer* mixer = game.sound.primary.get();
    if (mixer == nullptr) return false;
    // The soundfont loads here, outside the lock, before the stream mixes
    // the synthesizer in.
    music.performance = game.platform->audio().create_synth(mixer->rate);
    if (!music.performance) {
        close_music(game);
        return false;
    }
    {
        AudioLock lock(game);
        mixer->music = music.performance.get();
        // set_master_volume reaches only a synthesizer that is already attached, so a new one
        // takes over the mixer's present gain here.
        mixer->music->set_output_gain(mixer->gain);
    }
    music.available = true;
    return true;
}

bool load_music(Game& game, const char* file) {
    MusicRecord& music = game.music;
    if (!music.available) return false;
    // Cleared before the checks, so after a failed load play_loaded_music refuses to start instead
    // of playing the previous piece.
    music.segment = false;
    const std::string host = host_path(file);
    if (!piece_file_is_playable(host)) return false;
    music.segment = music.performance->load(host.c_str());
    return music.segment;
}

bool play_stage_music(Game& game) {
    const int stage = game.stage.number;
    // For stage 3 the name is "gxm\stg3.gxm". The temporary string lives until load_music returns,
    // so its c_str() stays valid throughout the call.
    if (!load_music(game, numbered_path("gxm\\stg%i.gxm", stage).c_str())) return false;
    return start_loaded_music(game, stage);
}

bool play_loaded_music(Game& game) { return start_loaded_music(game, ending_music); }

void stop_music(Game& game) {
    MusicRecord& music = game.music;
    if (music.performance) {
        {
            AudioLock lock(game);
            music.performance->stop_and_unload();
        }
        game.platform->audio().note_event("music_stop", 0);
    }
    music.segment = false;
}

void close_music(Game& game) {
    MusicRecord& music = game.music;
    stop_music(game);
    if (music.performance) {
        // With no mixer there is no pointer to clear, and the synthesizer is simply freed.
        if (Mixer* mixer = game.sound.primary.get()) {
            AudioLock lock(game);
            mixer->music = nullptr;
        }
        // The synthesizer goes after the stream has let go of it.
        music.performance.reset();
    }
    music.available = false;
}
