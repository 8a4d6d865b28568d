// The MIDI synthesizer of both platforms: FluidSynth with a General MIDI
// soundfont from the system's soundfont directory.
#pragma once

#include <memory>

#include "platform/audio_platform.h"

// Null when FluidSynth cannot be set up or no installed soundfont loads.
std::unique_ptr<MusicSynth> make_fluid_synth(int rate);
