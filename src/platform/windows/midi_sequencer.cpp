/*
 * Turns the bytes of a Standard MIDI File into channel messages timed in microseconds, and plays
 * them in a loop on a thread. read_midi_piece gathers the tracks' events in ticks through
 * read_track, sorts them by tick and converts them with the tempo changes among them. The thread
 * sleeps on a condition variable between messages, so that stop can wake it early, and sends
 * silence_messages before it ends. play_looping calls stop first, which joins the earlier thread.
 */
#include "platform/windows/midi_sequencer.h"

#include <algorithm>
#include <chrono>

namespace {

struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at;
    size_t end;
    // Compares with the space left instead of adding to `at`, so a huge length from the file
    // cannot wrap around.
    bool has(size_t count) const { return at <= end && count <= end - at; }
};

// Seven bits a byte, highest first, the top bit set on all but the last: 0x83 0x60 gives 3 * 128 +
// 96 = 480. A fourth byte with its top bit still set fails.
bool read_quantity(Reader& reader, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (!reader.has(1)) return false;
        const uint8_t byte = reader.bytes[reader.at++];
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

uint32_t big_endian(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
    return value;
}

// An event in ticks, before the tempo map: a channel message, or a tempo
// change (microseconds per quarter note, message 0).
struct TickEvent {
    uint64_t tick = 0;
    uint32_t message = 0;
    uint32_t tempo = 0;
    size_t order = 0;  // track, then place in it: the file's order
};

int data_bytes(uint8_t status) { return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2; }

bool read_track(Reader reader, std::vector<TickEvent>& events, uint64_t& end_tick) {
    uint64_t tick = 0;
    uint8_t running = 0;
    while (reader.has(1)) {
        uint32_t delta = 0;
        if (!read_quantity(reader, delta) || !reader.has(1)) return false;
        tick += delta;
        uint8_t status = reader.bytes[reader.at];
        if (status == 0xFF) {
            if (!reader.has(2)) return false;
            const uint8_t type = reader.bytes[reader.at + 1];
            reader.at += 2;
            uint32_t length = 0;
            if (!read_quantity(reader, length) || !reader.has(length)) return false;
            // The bytes 07 A1 20 give 500000. Message 0 can mark a tempo because a channel message
            // has its status byte's top bit set.
            if (type == 0x51 && length == 3) {
                events.push_back({tick, 0, big_endian(reader.bytes, reader.at, 3), events.size()});
            }
            reader.at += length;
            if (type == 0x2F) break;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            ++reader.at;
            uint32_t length = 0;
            if (!read_quantity(reader, length) || !reader.has(length)) return false;
            reader.at += length;
            continue;
        }
        // Running status: an event that starts with a data byte reuses the last channel status,
        // and fails if there was none.
        if (status & 0x80) {
            running = status;
            ++reader.at;
        } else if (running == 0) {
            return false;
        }
        const int count = data_bytes(running);
        if (!reader.has(count)) return false;
        uint32_t message = running;
        // The bytes 90 3C 40 become 0x403C90.
        for (int i = 0; i < count; ++i) message |= static_cast<uint32_t>(reader.bytes[reader.at + i] & 0x7F) << (8 * (i + 1));
        reader.at += count;
        events.push_back({tick, message, 0, events.size()});
    }
    // The last delta counts even when no message follows it, so a rest at the end of a track
    // survives.
    end_tick = std::max(end_tick, tick);
    return true;
}

}  // namespace

bool read_midi_piece(const std::vector<uint8_t>& file, MidiPiece& piece) {
    piece = MidiPiece{};
    if (file.size() < 14 || std::equal(file.begin(), file.begin() + 4, "MThd") == false) return false;
    const uint32_t header_length = big_endian(file, 4, 4);
    if (header_length < 6 || header_length > file.size() - 8) return false;
    const uint32_t format = big_endian(file, 8, 2);
    const uint32_t division = big_endian(file, 12, 2);
    // With the top bit set, the division is in SMPTE time, not ticks per quarter note. Zero would
    // divide by zero below.
    if (format > 1 || division == 0 || (division & 0x8000) != 0) return false;

    std::vector<TickEvent> events;
    uint64_t end_tick = 0;
    // `at` never passes the file's size, so the subtraction cannot wrap. Chunks other than MTrk
    // are skipped.
    for (size_t at = 8 + header_length; file.size() - at >= 8;) {
        const uint32_t length = big_endian(file, at + 4, 4);
        if (length > file.size() - at - 8) return false;
        if (std::equal(file.begin() + at, file.begin() + at + 4, "MTrk") &&
            !read_track(Reader{file, at + 8, at + 8 + length}, events, end_tick)) {
            return false;
        }
        at += 8 + length;
    }
    if (end_tick == 0) return false;
    // Stable, so that a tempo change in the first track stays ahead of later tracks' notes on the
    // same tick.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });

    // Ticks to microseconds: each tempo holds from its tick on (120 beats a
    // minute before the first).
    uint64_t tempo = 500000;
    uint64_t tempo_tick = 0;
    uint64_t tempo_us = 0;
    // With division 480 and tempo 500000, tick 960 falls at 1000000. If the tempo becomes 250000
    // there, tick 1440 falls at 1250000.
    const auto microseconds = [&](uint64_t tick) { return tempo_us + (tick - tempo_tick) * tempo / division; };
    for (const TickEvent& event : events) {
        if (event.message == 0) {
            tempo_us = microseconds(event.tick);
            tempo_tick = event.tick;
            tempo = event.tempo;
            continue;
        }
        piece.messages.push_back({microseconds(event.tick), event.message});
    }
    piece.length_us = microseconds(end_tick);
    // With a length of zero, the passes in run would follow each other without waiting.
    return piece.length_us > 0;
}

std::vector<uint32_t> silence_messages() {
    std::vector<uint32_t> messages;
    for (uint32_t channel = 0; channel < 16; ++channel) {
        for (uint32_t controller : {120u, 123u, 121u}) messages.push_back((0xB0 | channel) | (controller << 8));
    }
    return messages;
}

void MidiSequencer::play_looping(const MidiPiece& piece) {
    stop();
    stopping_ = false;
    thread_ = std::thread(&MidiSequencer::run, this, piece);
}

void MidiSequencer::stop() {
    if (!thread_.joinable()) return;
    {
        // Set under the mutex, so the thread cannot miss the wake between testing the flag and
        // sleeping. The lock is released before the join because run needs it to leave its wait.
        std::lock_guard<std::mutex> hold(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MidiSequencer::run(MidiPiece piece) {
    using clock = std::chrono::steady_clock;
    const clock::time_point start = clock::now();
    // Held during sends and released only in the waits, so send_ must not call stop.
    std::unique_lock<std::mutex> hold(mutex_);
    uint64_t due_us = 0;
    for (uint64_t pass_start = 0; !stopping_; pass_start += piece.length_us) {
        for (const TimedMidiMessage& message : piece.messages) {
            due_us = pass_start + message.at_us;
            // A time already past does not wait, so late messages catch up. On a stop this break
            // leaves only the inner loop; the wait after it then returns at once and ends the
            // outer one.
            if (wake_.wait_until(hold, start + std::chrono::microseconds(due_us), [this] { return stopping_; })) break;
            send_(message.message, due_us);
        }
        // A pass lasts until its longest track ends, not its last message.
        due_us = pass_start + piece.length_us;
        if (wake_.wait_until(hold, start + std::chrono::microseconds(due_us), [this] { return stopping_; })) break;
    }
    for (uint32_t message : silence_messages()) send_(message, due_us);
}
