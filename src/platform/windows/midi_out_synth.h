// Music through Windows' own MIDI output (the MIDI mapper: the system's
// General MIDI synthesizer), driven by the game's sequencer thread.
#pragma once

#include <memory>

#include "platform/audio_platform.h"

// Null, after one line on standard error, when the system has no MIDI output.
std::unique_ptr<MusicSynth> make_midi_out_synth();

// The same sequencer with nothing at the end of it: the headless platform's
// music on Windows, where the tests and the runner must make no sound.
std::unique_ptr<MusicSynth> make_silent_sequenced_synth();
