// Music through Windows' own MIDI output (the MIDI mapper: the system's
// General MIDI synthesizer), driven by the game's sequencer thread.
#pragma once

#include <memory>

#include "platform/audio_platform.h"

// Null, after one line on standard error, when the system has no MIDI output.
std::unique_ptr<MusicSynth> make_midi_out_synth();
