// Effect and music files written by the audio tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RiffChunk {
    std::string name;  // four characters
    std::vector<uint8_t> data;
};

// A RIFF file of the given form type; odd-sized chunks get their pad byte.
std::vector<uint8_t> make_riff(const char* form, const std::vector<RiffChunk>& chunks);
// The 16 bytes of a format record.
std::vector<uint8_t> make_format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
std::vector<uint8_t> pcm16_bytes(const std::vector<int16_t>& samples);
// A mono 16-bit effect file: "f.f." then "d.d.".
std::vector<uint8_t> make_effect_file(const std::vector<int16_t>& samples, uint32_t rate = 22050);

struct MidiNote {
    int start_ms;
    int length_ms;
    int key;
};
// A Standard MIDI File of format 0 (120 beats a minute, 480 ticks a beat) with
// a piano playing the notes; the track ends at `length_ms`.
std::vector<uint8_t> make_midi_file(const std::vector<MidiNote>& notes, int length_ms);
// Two quarter-second notes: half a second of music.
std::vector<uint8_t> make_test_midi();
