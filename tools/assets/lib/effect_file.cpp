/*
 * Reads and writes PCM sound in two RIFF wrappings that differ only in the three tags of a
 * RiffKind. Both writers go through write_riff. The wave reader walks the chunks itself in
 * read_riff, while the effect reader lets parse_effect_file take the file apart and then adds
 * stricter checks. Both readers finish in check_pcm, so a true result means the format fields
 * agree with each other and with the sample data; the writers store the fields as given.
 */
#include "effect_file.h"

#include <cstring>

#include "mix/effect_file.h"

namespace {

// Each tag is compared and written as four bytes, so it must have exactly four characters; hence
// the space in "fmt ".
struct RiffKind {
    const char* form;
    const char* format_chunk;
    const char* data_chunk;
};

constexpr RiffKind wave_kind{"WAVE", "fmt ", "data"};
constexpr RiffKind effect_kind{"GXFS", "f.f.", "d.d."};

// The order matters: channels and bits are settled before the block alignment is compared with
// them, so the alignment is at least 1 by the time the data size is divided by it. Stereo 16-bit
// sound at 22050 needs an alignment of 4 and 88200 bytes per second.
bool check_pcm(const PcmSound& sound, std::string& error) {
    if (sound.format_tag != 1) {
        error = "format tag " + std::to_string(sound.format_tag) + " is not PCM (1)";
    } else if (sound.channels != 1 && sound.channels != 2) {
        error = std::to_string(sound.channels) + " channels (only 1 or 2 play)";
    } else if (sound.bits_per_sample != 8 && sound.bits_per_sample != 16) {
        error = std::to_string(sound.bits_per_sample) + " bits per sample (only 8 or 16 play)";
    } else if (sound.samples_per_second < 1000 || sound.samples_per_second > 192000) {
        error = "sample rate " + std::to_string(sound.samples_per_second) + " is out of range";
    } else if (sound.block_align != sound.channels * sound.bits_per_sample / 8) {
        error = "block alignment " + std::to_string(sound.block_align) + " does not match the format";
    } else if (sound.bytes_per_second != sound.samples_per_second * sound.block_align) {
        error = "bytes per second " + std::to_string(sound.bytes_per_second) + " does not match the format";
    } else if (sound.samples.size() % sound.block_align != 0) {
        error = "the sample data ends in the middle of a sample";
    } else {
        return true;
    }
    return false;
}

// Takes the first format chunk and the first data chunk, in either order, and steps over the
// others. A failure can leave sound partly filled, so callers should use it only after true.
bool read_riff(const Bytes& file, const RiffKind& kind, PcmSound& sound, std::string& error) {
    // Twelve bytes cover the tag, the size and the form, which the reads below rely on.
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0) {
        error = "not a RIFF file";
        return false;
    }
    if (std::memcmp(file.data() + 8, kind.form, 4) != 0) {
        error = std::string("RIFF form is not \"") + kind.form + "\"";
        return false;
    }
    // The stored size does not count the tag and the size field, hence the 8. The sum is 64 bits
    // wide because a size near the 32-bit limit would otherwise wrap to a small number and pass
    // the test below. Bytes after this end are ignored.
    const uint64_t riff_end = 8 + static_cast<uint64_t>(get_u32(file.data() + 4));
    if (riff_end > file.size()) {
        error = "the RIFF chunk runs past the end of the file";
        return false;
    }
    bool have_format = false;
    bool have_data = false;
    uint64_t at = 12;
    // Fewer than eight bytes left cannot hold a chunk header, so the walk ends there without an
    // error.
    while (at + 8 <= riff_end) {
        const uint8_t* header = file.data() + at;
        const uint64_t size = get_u32(header + 4);
        const uint64_t data_at = at + 8;
        // Tested for skipped chunks too, and before data is read, so the reads and the copy below
        // stay inside the file.
        if (data_at + size > riff_end) {
            error = "chunk \"" + std::string(reinterpret_cast<const char*>(header), 4) + "\" runs past the end of the file";
            return false;
        }
        const uint8_t* data = file.data() + data_at;
        if (std::memcmp(header, kind.format_chunk, 4) == 0 && !have_format) {
            // Longer format chunks are accepted; only their first 16 bytes are read.
            if (size < 16) {
                error = std::string("chunk \"") + kind.format_chunk + "\" is shorter than 16 bytes";
                return false;
            }
            sound.format_tag = get_u16(data);
            sound.channels = get_u16(data + 2);
            sound.samples_per_second = get_u32(data + 4);
            sound.bytes_per_second = get_u32(data + 8);
            sound.block_align = get_u16(data + 12);
            sound.bits_per_sample = get_u16(data + 14);
            have_format = true;
        } else if (std::memcmp(header, kind.data_chunk, 4) == 0 && !have_data) {
            sound.samples.assign(data, data + size);
            have_data = true;
        }
        // Chunks start on even offsets, and the pad byte is not part of the size: 5 bytes of data
        // at 20 put the next header at 26. A pad that steps past the end just ends the loop.
        at = data_at + size + (size & 1);
    }
    if (!have_format) {
        error = std::string("no \"") + kind.format_chunk + "\" chunk";
        return false;
    }
    if (!have_data) {
        error = std::string("no \"") + kind.data_chunk + "\" chunk";
        return false;
    }
    return check_pcm(sound, error);
}

// Why the game's parser refused an effect file, as near as the bytes tell.
std::string effect_refusal(const Bytes& file) {
    // The size test must come first, since the form is read from bytes 8 to 11.
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0) return "not a RIFF file";
    if (std::memcmp(file.data() + 8, effect_kind.form, 4) != 0) {
        return std::string("RIFF form is not \"") + effect_kind.form + "\"";
    }
    return std::string("no whole \"") + effect_kind.format_chunk + "\" chunk of 16 bytes or more, or no \"" +
           effect_kind.data_chunk + "\" chunk";
}

Bytes write_riff(const PcmSound& sound, const RiffKind& kind) {
    Bytes file;
    const size_t padded = sound.samples.size() + (sound.samples.size() & 1);
    put_tag(file, "RIFF");
    // Counts what follows this field: the form, two chunk headers, the 16 format bytes and the
    // padded data. Five sample bytes give 4 + 8 + 16 + 8 + 6 = 42, in a file of 50 bytes.
    put_u32(file, static_cast<uint32_t>(4 + 8 + 16 + 8 + padded));
    put_tag(file, kind.form);
    put_tag(file, kind.format_chunk);
    put_u32(file, 16);
    put_u16(file, sound.format_tag);
    put_u16(file, sound.channels);
    put_u32(file, sound.samples_per_second);
    put_u32(file, sound.bytes_per_second);
    put_u16(file, sound.block_align);
    put_u16(file, sound.bits_per_sample);
    put_tag(file, kind.data_chunk);
    // The true size without the pad byte, so a reader gets back exactly the bytes given.
    put_u32(file, static_cast<uint32_t>(sound.samples.size()));
    file.insert(file.end(), sound.samples.begin(), sound.samples.end());
    if (padded != sound.samples.size()) file.push_back(0);
    return file;
}

}  // namespace

bool read_wave(const Bytes& file, PcmSound& sound, std::string& error) { return read_riff(file, wave_kind, sound, error); }
// Read as the game reads it, then held to what the tool ships: a whole RIFF
// chunk and data chunk, and plain PCM.
bool read_effect(const Bytes& file, PcmSound& sound, std::string& error) {
    const std::optional<EffectFile> effect = parse_effect_file(file);
    if (!effect) {
        error = effect_refusal(file);
        return false;
    }
    // The sum is 64 bits wide for the same reason as in read_riff.
    if (8 + static_cast<uint64_t>(get_u32(file.data() + 4)) > file.size()) {
        error = "the RIFF chunk runs past the end of the file";
        return false;
    }
    // data_size is the length the file declares and data the bytes found, so a shorter data means
    // a file that was cut off.
    if (effect->data.size() < effect->data_size) {
        error = std::string("chunk \"") + effect_kind.data_chunk + "\" runs past the end of the file";
        return false;
    }
    sound.format_tag = effect->format.format_tag;
    sound.channels = effect->format.channels;
    sound.samples_per_second = effect->format.samples_per_second;
    sound.bytes_per_second = effect->format.average_bytes_per_second;
    sound.block_align = effect->format.block_alignment;
    sound.bits_per_sample = effect->format.bits_per_sample;
    sound.samples.assign(effect->data.begin(), effect->data.end());
    return check_pcm(sound, error);
}
Bytes write_wave(const PcmSound& sound) { return write_riff(sound, wave_kind); }
Bytes write_effect(const PcmSound& sound) { return write_riff(sound, effect_kind); }
