// The FluidSynth calls of the web build's synthesizer (src/platform/web_synth.cpp): each is
// carried by web/fluid_bridge.js to FluidSynth's own WebAssembly module that
// the page loads beside the game. The handles are addresses in that module's
// memory, opaque to the game.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct fluid_settings_handle fluid_settings_t;
typedef struct fluid_synth_handle fluid_synth_t;
typedef struct fluid_player_handle fluid_player_t;
typedef void (*fluid_log_function_t)(int level, const char* message, void* data);

enum { FLUID_OK = 0, FLUID_FAILED = -1 };
enum { FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG };

fluid_log_function_t fluid_set_log_function(int level, fluid_log_function_t fun, void* data);

fluid_settings_t* new_fluid_settings(void);
void delete_fluid_settings(fluid_settings_t* settings);
int fluid_settings_setnum(fluid_settings_t* settings, const char* name, double value);

fluid_synth_t* new_fluid_synth(fluid_settings_t* settings);
void delete_fluid_synth(fluid_synth_t* synth);
int fluid_synth_sfload(fluid_synth_t* synth, const char* path, int reset_presets);
int fluid_synth_write_float(fluid_synth_t* synth, int frames, void* left, int left_offset, int left_step,
                            void* right, int right_offset, int right_step);
int fluid_synth_all_sounds_off(fluid_synth_t* synth, int channel);

int fluid_is_midifile(const char* path);
fluid_player_t* new_fluid_player(fluid_synth_t* synth);
void delete_fluid_player(fluid_player_t* player);
int fluid_player_add(fluid_player_t* player, const char* path);
int fluid_player_play(fluid_player_t* player);
int fluid_player_stop(fluid_player_t* player);
int fluid_player_set_loop(fluid_player_t* player, int loop);

#ifdef __cplusplus
}
#endif
