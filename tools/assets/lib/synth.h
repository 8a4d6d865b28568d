// A small additive synthesiser for the sound effects. A recipe is text, one
// statement per line, '#' starting a comment:
//
//   rate 22050              samples per second (default 22050)
//   gain 0.9                overall gain (default 1)
//   layer WAVE key=value... one voice; every layer is mixed into the result
//
// WAVE is sine, square, saw, triangle or noise. Layer keys (seconds, hertz):
//   start=0      when the layer begins
//   dur=0.2      how long it lasts (required)
//   freq=F or freq=F0:F1   pitch, swept exponentially from F0 to F1; for noise
//                the rate at which a new random value is drawn
//   vol=0.5      peak amplitude, 0 to 1
//   attack=0.002 linear rise at the start
//   decay=0      exponential fall's time constant after the attack (0: none)
//   release=0.01 linear fade at the end
//   duty=0.5     share of each square period spent high
//   vibrato=R:D  pitch wobble of R hertz and D semitones
//   lowpass=HZ   one-pole low-pass filter on the layer
//   seed=1       noise sequence
// The result is 16-bit mono PCM.
#pragma once

#include <string>

#include "effect_file.h"

bool synthesise(const std::string& recipe, PcmSound& sound, std::string& error);
