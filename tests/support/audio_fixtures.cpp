/*
 * Builds small WAV-like and MIDI files in memory, as byte vectors that a test can write out or
 * feed to a parser. The put helpers append integers to a growing buffer, low byte first for RIFF
 * and high byte first for MIDI. Contents are assembled before their header, because the header
 * must state their length. The effect file is a RIFF file whose two chunks come from the format
 * and sample builders, and the test tune is one fixed call of the MIDI builder.
 */
#include "support/audio_fixtures.h"

#include <algorithm>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back((v >> (8 * k)) & 0xFF);
}

void put_big32(std::vector<uint8_t>& out, uint32_t v) {
    for (int k = 3; k >= 0; --k) out.push_back((v >> (8 * k)) & 0xFF);
}

// MIDI's variable-length number: seven bits a byte, highest group first, with the top bit set on
// all but the last. The groups come out lowest first, so they wait in an array; 32 bits need at
// most five. 480 gives 0x83 0x60, and 0 still gives one byte.
void put_variable(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = v & 0x7F;
        v >>= 7;
    } while (v != 0);
    while (n > 1) out.push_back(bytes[--n] | 0x80);
    out.push_back(bytes[0]);
}

}  // namespace

std::vector<uint8_t> make_riff(const char* form, const std::vector<RiffChunk>& chunks) {
    std::vector<uint8_t> body(form, form + 4);
    for (const RiffChunk& chunk : chunks) {
        body.insert(body.end(), chunk.name.begin(), chunk.name.begin() + 4);
        put32(body, static_cast<uint32_t>(chunk.data.size()));
        body.insert(body.end(), chunk.data.begin(), chunk.data.end());
        // The pad byte is left out of the chunk's own size but counted in the RIFF size below: 3
        // data bytes are recorded as 3 and take up 4.
        if (chunk.data.size() % 2 == 1) body.push_back(0);
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<uint8_t> make_format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> out;
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    put16(out, tag);
    put16(out, channels);
    put32(out, rate);
    // Bytes a second: mono 16-bit at 22050 has a block of 2, so 44100.
    put32(out, rate * block);
    put16(out, block);
    put16(out, bits);
    return out;
}

std::vector<uint8_t> pcm16_bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

std::vector<uint8_t> make_effect_file(const std::vector<int16_t>& samples, uint32_t rate) {
    return make_riff("GXFS", {{"f.f.", make_format(1, 1, rate, 16)}, {"d.d.", pcm16_bytes(samples)}});
}

std::vector<uint8_t> make_midi_file(const std::vector<MidiNote>& notes, int length_ms) {
    // At 120 beats a minute and 480 ticks a beat, a tick is 1/960 s.
    auto ticks = [](int ms) { return static_cast<uint32_t>(ms) * 960 / 1000; };
    struct Event {
        uint32_t tick;
        uint8_t status, key, velocity;
    };
    std::vector<Event> events;
    for (const MidiNote& note : notes) {
        events.push_back({ticks(note.start_ms), 0x90, static_cast<uint8_t>(note.key), 100});
        // Start and length are added before the conversion, so a note that begins where another
        // ends gets the same tick.
        events.push_back({ticks(note.start_ms + note.length_ms), 0x80, static_cast<uint8_t>(note.key), 0});
    }
    // Stability keeps a note's end ahead of a later-listed note's start on the same tick, as at
    // tick 240 in the test tune.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });

    std::vector<uint8_t> track = {0x00, 0xC0, 0x00};  // piano on channel 1
    uint32_t now = 0;
    for (const Event& e : events) {
        put_variable(track, e.tick - now);
        now = e.tick;
        track.insert(track.end(), {e.status, e.key, e.velocity});
    }
    // The comparison comes first because the subtraction is unsigned and would wrap if the last
    // note ends after the track.
    put_variable(track, ticks(length_ms) > now ? ticks(length_ms) - now : 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    put_big32(file, static_cast<uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

std::vector<uint8_t> make_test_midi() { return make_midi_file({{0, 250, 60}, {250, 250, 67}}, 500); }
