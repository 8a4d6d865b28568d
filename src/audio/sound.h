// The sound device, the ten effects and the master volume.
#pragma once

#include <cstdint>
#include <memory>

#include "mix/mixer.h"

struct Game;

enum Effect { effect_gun, effect_bomb, effect_jump, effect_hit, effect_get, effect_tgun,
              effect_ssai, effect_ok, effect_sel, effect_beem, effect_count };
static_assert(effect_count == mixer_voice_count);

// The rate the game asks of the sound output, as the original's stream.
constexpr int sound_output_rate = 22050;

extern const char* const effect_files[effect_count];

// Opens the output at SoundRecord.volume, as the settings file gave it, kept
// within 0 to -10000.
void open_sound(Game& game);
bool load_effect(Game& game, const char* file, int slot);
void play_effect(Game& game, Effect effect);
// Plays the effect when sound is available and the sound switch is on, as
// every caller in the game does.
void play_effect_if_on(Game& game, Effect effect);
// Sets the master volume of the mix; the caller keeps SoundRecord.volume.
// Values outside 0 to -10000 are refused and change nothing.
void set_master_volume(Game& game, int32_t volume);
void stop_effects(Game& game);
void release_effects(Game& game);
void close_sound(Game& game);
