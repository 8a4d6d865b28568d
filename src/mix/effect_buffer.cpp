/*
 * Turns a parsed effect into stereo 16-bit samples at the output's rate, or refuses it.
 * create_effect_buffer checks format and size first, because the later divisions and byte reads
 * rely on them. It then counts twice: the length comes from the size the data chunk claims, the
 * samples from the bytes that are there, so a short file yields fewer samples than frames.
 */
#include "mix/effect_buffer.h"

#include <algorithm>

namespace {

constexpr uint32_t lowest_rate = 100;
constexpr uint32_t highest_rate = 100000;
constexpr uint32_t smallest_buffer_bytes = 4;
constexpr uint32_t largest_buffer_bytes = 0x0FFFFFFF;
constexpr int64_t output_frame_bytes = 4;

bool format_accepted(const EffectFormat& format) {
    if (format.channels < 1 || format.channels > 2) return false;
    if (format.samples_per_second < lowest_rate || format.samples_per_second > highest_rate) return false;
    if (format.block_alignment == 0) return false;
    if (format.format_tag != format_tag_pcm) return true;
    if (format.bits_per_sample != 8 && format.bits_per_sample != 16) return false;
    // A 16-bit stereo frame must be 2 * 16 / 8 = 4 bytes. source_sample reads by this layout, so
    // with a smaller alignment the last frame would run past the data.
    return format.block_alignment == format.channels * format.bits_per_sample / 8;
}

// Output frames that cover `source_frames` at the source rate (rounded up).
int64_t output_frames(int64_t source_frames, uint32_t source_rate, int output_rate) {
    // 3 frames from 44100 to 22050 Hz: (66150 + 44099) / 44100 = 2.
    return (source_frames * output_rate + source_rate - 1) / source_rate;
}

int32_t source_sample(const EffectFormat& format, const uint8_t* frame, int channel) {
    const int c = std::min<int>(channel, format.channels - 1);  // mono feeds both sides
    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    if (format.bits_per_sample == 8) return (int32_t{frame[c]} - 128) * 256;
    const uint8_t* p = frame + 2 * c;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Linear interpolation between neighbouring source frames; at equal rates
// every output frame is exactly its source frame.
void convert_samples(const EffectFile& file, int output_rate, int64_t count, std::vector<int16_t>& out) {
    const EffectFormat& format = file.format;
    const int64_t source_count = static_cast<int64_t>(file.data.size() / format.block_alignment);
    out.resize(static_cast<size_t>(count) * 2);
    for (int64_t j = 0; j < count; ++j) {
        const int64_t scaled = j * format.samples_per_second;
        // From 22050 to 44100 Hz, output frame 3 gives 66150 / 44100: source frame 1 and, from the
        // remainder, a fraction of 0.5.
        const int64_t index = scaled / output_rate;
        // The last source frame has no neighbour after it and is held.
        const int64_t next = std::min(index + 1, source_count - 1);
        const double fraction = static_cast<double>(scaled % output_rate) / output_rate;
        const uint8_t* here = file.data.data() + index * format.block_alignment;
        const uint8_t* there = file.data.data() + next * format.block_alignment;
        for (int channel = 0; channel < 2; ++channel) {
            const int32_t a = source_sample(format, here, channel);
            const int32_t b = source_sample(format, there, channel);
            out[static_cast<size_t>(j) * 2 + channel] = static_cast<int16_t>(a + (b - a) * fraction);
        }
    }
}

}  // namespace

std::optional<EffectBuffer> create_effect_buffer(const EffectFile& file, int output_rate) {
    const EffectFormat& format = file.format;
    if (!format_accepted(format) || output_rate <= 0) return std::nullopt;
    if (file.data_size < smallest_buffer_bytes || file.data_size > largest_buffer_bytes) return std::nullopt;

    EffectBuffer buffer;
    // Returned with 0 frames, so a voice playing it ends on its first mix.
    if (format.format_tag != format_tag_pcm) return buffer;
    const int64_t source_frames = file.data_size / format.block_alignment;
    buffer.frames = output_frames(source_frames, format.samples_per_second, output_rate);
    // A higher output rate can push an accepted size over the limit; this is tested before
    // convert_samples allocates.
    if (buffer.frames * output_frame_bytes > largest_buffer_bytes) return std::nullopt;
    const int64_t delivered = static_cast<int64_t>(file.data.size() / format.block_alignment);
    convert_samples(file, output_rate, output_frames(delivered, format.samples_per_second, output_rate),
                    buffer.samples);
    return buffer;
}
