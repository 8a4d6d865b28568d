/*
 * Opens the output stream, fills the mixer's effect slots from files, starts and stops their
 * voices and sets the master volume. An Effect value is at once the index into effect_files, the
 * mixer's effects and its voices. The Mixer in SoundRecord.primary is shared with the stream, so
 * effects, voices and gain change under AudioLock, and the platform's mirror calls follow once the
 * lock is released. A null primary means no open output, and the functions that need the mixer
 * then return without touching it.
 */
#include "audio/sound.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "audio/audio_lock.h"
#include "core/game.h"
#include "core/game_file.h"
#include "core/paths.h"
#include "mix/effect_file.h"

const char* const effect_files[effect_count] = {"gxw\\gun.gxw",  "gxw\\bomb.gxw", "gxw\\jump.gxw", "gxw\\hit.gxw",
                                                "gxw\\get.gxw",  "gxw\\tgun.gxw", "gxw\\ssai.gxw", "gxw\\ok.gxw",
                                                "gxw\\sel.gxw",  "gxw\\beem.gxw"};

namespace {

constexpr int32_t loudest_volume = 0;
// In hundredths of a decibel, so this is 100 dB below full volume.
constexpr int32_t quietest_volume = -10000;

bool report_effect_failure(const std::string& host, const std::string& reason) {
    report_file_failure(host, reason + "; sound is off");
    return false;
}

}  // namespace

// The volume read from the settings file stays in SoundRecord.volume, also
// when no device opens, so that the shutdown writes it back as it was.
void open_sound(Game& game) {
    SoundRecord& sound = game.sound;
    sound.available = false;
    sound.primary = std::make_unique<Mixer>();
    // The mixer is created before this call because the stream is handed its raw pointer; a rate
    // of 0 or less means no output opened.
    const int rate = game.platform->audio().open_output(sound_output_rate, mix_audio, sound.primary.get());
    if (rate <= 0) {
        sound.primary.reset();
        return;
    }
    sound.device = true;
    sound.primary->rate = rate;
    // set_master_volume refuses values out of range, so a setting of -12000 has to become -10000
    // here or it would have no effect on the gain.
    sound.volume = std::clamp(sound.volume, quietest_volume, loudest_volume);
    set_master_volume(game, sound.volume);
    sound.available = true;
}

bool load_effect(Game& game, const char* file, int slot) {
    Mixer* mixer = game.sound.primary.get();
    if (mixer == nullptr || slot < 0 || slot >= effect_count) return false;
    const std::string host = host_path(file);
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!read_game_file(host, bytes, reason)) return report_effect_failure(host, reason);
    const std::optional<EffectFile> parsed = parse_effect_file(bytes);
    if (!parsed) return report_effect_failure(host, "not a sound effect file (RIFF \"GXFS\" with a format and data)");
    std::optional<EffectBuffer> buffer = create_effect_buffer(*parsed, mixer->rate);
    if (!buffer) return report_effect_failure(host, "its sound format cannot be played");
    {
        AudioLock lock(game);
        // The voice stops in the same locked step that replaces its buffer, so the mix never finds
        // it playing on through a different effect.
        mixer->voices[slot].playing = false;
        mixer->effects[slot] = std::move(buffer);
    }
    const EffectBuffer& kept = *mixer->effects[slot];
    game.platform->audio().mirror_effect(slot, kept.samples.data(), kept.samples.size(), kept.frames);
    return true;
}

void play_effect(Game& game, Effect effect) {
    // Noted before the checks, so the event is reported even when there is no mixer to play it.
    game.platform->audio().note_event("effect", effect);
    Mixer* mixer = game.sound.primary.get();
    if (mixer == nullptr || effect < 0 || effect >= effect_count) return;
    {
        AudioLock lock(game);
        start_voice(*mixer, effect);
    }
    if (mixer->effects[effect]) game.platform->audio().mirror_voice_start(effect);
}

void play_effect_if_on(Game& game, Effect effect) {
    if (sound_on(game)) play_effect(game, effect);
}

void set_master_volume(Game& game, int32_t volume) {
    Mixer* mixer = game.sound.primary.get();
    if (mixer == nullptr || volume > loudest_volume || volume < quietest_volume) return;
    const float gain = volume_gain(volume);
    {
        AudioLock lock(game);
        mixer->gain = gain;
        // The synthesizer has a gain of its own; setting both under one lock keeps music and
        // effects at the same level.
        if (mixer->music != nullptr) mixer->music->set_output_gain(gain);
    }
    game.platform->audio().mirror_gain(gain);
}

void stop_effects(Game& game) {
    Mixer* mixer = game.sound.primary.get();
    if (mixer == nullptr) return;
    {
        AudioLock lock(game);
        stop_voices(*mixer);
    }
    game.platform->audio().mirror_voices_stop();
}

void release_effects(Game& game) {
    Mixer* mixer = game.sound.primary.get();
    if (mixer == nullptr) return;
    // Taken out under the lock, freed after it is let go.
    std::optional<EffectBuffer> released[effect_count];
    {
        AudioLock lock(game);
        stop_voices(*mixer);
        // std::exchange leaves the slot empty. A plain move would leave the optional still holding
        // a moved-from buffer, which would pass for a loaded effect.
        for (int slot = 0; slot < effect_count; ++slot) released[slot] = std::exchange(mixer->effects[slot], std::nullopt);
    }
    game.platform->audio().mirror_voices_stop();
}

void close_sound(Game& game) {
    SoundRecord& sound = game.sound;
    // The output closes before the mixer is freed, because the stream was given a raw pointer to
    // it. SoundRecord.volume is left alone.
    if (sound.device) game.platform->audio().close_output();
    sound.device = false;
    sound.primary.reset();
    sound.available = false;
}
