// An effect converted for the output: what a sound buffer holds once the
// device has accepted its format.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mix/effect_file.h"

struct EffectBuffer {
    // Interleaved stereo 16-bit frames at the output rate, as much of the
    // data as the file delivered.
    std::vector<int16_t> samples;
    // The whole length in output frames. Frames past the delivered samples
    // play as silence (the unfilled rest of a buffer whose file was short).
    int64_t frames = 0;
};

// Converts the effect to stereo 16-bit at `output_rate`, as the device would
// play it. Empty when the device would refuse the buffer: no channels or more
// than two, a rate outside 100 to 100000 Hz, a block alignment that does not
// fit the samples, PCM samples of other than 8 or 16 bits, or a buffer smaller
// than 4 bytes or larger than the device's largest. A format other than PCM is
// accepted and plays silence: the device has no decoder for it.
std::optional<EffectBuffer> create_effect_buffer(const EffectFile& file, int output_rate);
