/*
 * Validates a whole MIDI file held in memory and summarises its timing. check_midi tests the
 * 14-byte header, then walks the chunks and hands each MTrk body to check_track, which steps
 * through the events and stops at the first fault with a reason in error. The tracks share one
 * summary and one meter_seen flag, so the length is that of the longest track and the meter is the
 * first found in file order. ends_on_bar_line works from that summary and belongs after a
 * successful check, since a failed one can leave it partly filled.
 */
#include "audio/midi_check.h"

#include <algorithm>
#include <cstring>

namespace {

// at never passes end: the code asks has() before it advances, and while that holds the
// subtraction cannot wrap, whereas at + count could.
struct Reader {
    const uint8_t* data;
    size_t end;
    size_t at;
    bool has(size_t count) const { return count <= end - at; }
};

// A variable-length quantity of at most four bytes.
bool read_quantity(Reader& reader, uint32_t& value) {
    value = 0;
    // Each byte adds its seven low bits, and a clear top bit ends the number: 81 48 gives (1 << 7)
    // | 0x48 = 200. A fourth byte with its top bit still set makes the read fail.
    for (int i = 0; i < 4; ++i) {
        if (!reader.has(1)) return false;
        const uint8_t byte = reader.data[reader.at++];
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

// Lengths in a MIDI file are big-endian.
uint32_t get_u32_big(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// FluidSynth's player cannot load a file that breaks any of these, and its
// looping player then tries again for ever, the synthesis thread spinning.
constexpr int most_tracks = 127;
struct FixedMeta {
    uint8_t type;
    uint32_t length;
    const char* name;
};
constexpr FixedMeta fixed_metas[] = {
    {0x2F, 0, "end of track"}, {0x54, 5, "SMPTE offset"}, {0x58, 4, "time signature"}, {0x59, 2, "key signature"}};

// A chunk's four-byte name for a message, bytes that would not print as '?'.
std::string printable_name(const uint8_t* name) {
    std::string shown;
    for (int i = 0; i < 4; ++i) shown += name[i] >= 0x20 && name[i] < 0x7F ? static_cast<char>(name[i]) : '?';
    return shown;
}

// Program change (Cn) and channel pressure (Dn) carry one data byte, the other channel events two.
int channel_data_bytes(uint8_t status) { return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2; }

// Takes its own copy of the reader, so check_midi moves past the chunk by its length, not by where
// this stopped.
bool check_track(Reader reader, int index, MidiSummary& summary, bool& meter_seen, std::string& error) {
    const std::string where = "track " + std::to_string(index) + ": ";
    // Zero stands for no running status; it cannot be mistaken for a real one, as those start at
    // 0x80.
    uint8_t running = 0;
    uint64_t time = 0;
    bool ended = false;
    while (reader.at < reader.end) {
        if (ended) {
            error = where + "events after the end of track";
            return false;
        }
        uint32_t delta = 0;
        if (!read_quantity(reader, delta)) {
            error = where + "bad or cut delta time at byte " + std::to_string(reader.at);
            return false;
        }
        time += delta;
        if (!reader.has(1)) {
            error = where + "delta time without an event";
            return false;
        }
        uint8_t status = reader.data[reader.at];
        if (status >= 0x80) {
            ++reader.at;
        } else if (running == 0) {
            error = where + "data byte without a running status at byte " + std::to_string(reader.at);
            return false;
        } else {
            // The byte just looked at is data, so at stays on it and the data check below counts
            // it.
            status = running;
        }
        if (status == 0xF7) {
            // FluidSynth's looping player can spin for ever on an escape event.
            error = where + "escape event (F7) at byte " + std::to_string(reader.at - 1);
            return false;
        }
        if (status == 0xFF || status == 0xF0) {
            running = 0;  // meta and system exclusive events cancel running status
            uint8_t meta_type = 0;
            if (status == 0xFF) {
                if (!reader.has(1)) {
                    error = where + "cut meta event";
                    return false;
                }
                meta_type = reader.data[reader.at++];
            }
            uint32_t length = 0;
            // Once this passes, the whole body lies inside the track, so the reads of body below
            // need only check length.
            if (!read_quantity(reader, length) || !reader.has(length)) {
                error = where + "event length runs past the end of the track";
                return false;
            }
            const uint8_t* body = reader.data + reader.at;
            for (const FixedMeta& meta : fixed_metas) {
                if (status == 0xFF && meta_type == meta.type && length != meta.length) {
                    error = where + meta.name + " of " + std::to_string(length) + " bytes at byte " +
                            std::to_string(reader.at) + " (it has " + std::to_string(meta.length) + ")";
                    return false;
                }
            }
            if (status == 0xFF && meta_type == 0x2F) ended = true;
            // The length test comes first so that the three bytes are read only when the event has
            // them.
            if (status == 0xFF && meta_type == 0x51 && (length != 3 || (body[0] | body[1] | body[2]) == 0)) {
                error = where + "tempo is not a non-zero 3-byte number";
                return false;
            }
            if (status == 0xFF && meta_type == 0x58 && length >= 2 && !meter_seen) {
                meter_seen = true;
                summary.meter_numerator = body[0];
                // The second byte is a power of two: 6/8 is stored as 6 and 3, and 1 << 3 gives 8.
                // From 8 upwards the denominator becomes 0, which ends_on_bar_line answers with
                // false.
                summary.meter_denominator = body[1] < 8 ? 1 << body[1] : 0;
            }
            reader.at += length;
            continue;
        }
        if (status >= 0xF0) {
            error = where + "system message " + std::to_string(status) + " is not allowed in a file";
            return false;
        }
        // Kept for following events that leave out their status byte: 90 3C 40 00 3E 40 is two
        // note-ons, the second after a delta of 0.
        running = status;
        const int count = channel_data_bytes(status);
        if (!reader.has(static_cast<size_t>(count))) {
            error = where + "channel event cut by the end of the track";
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (reader.data[reader.at + i] >= 0x80) {
                error = where + "data byte above 127 at byte " + std::to_string(reader.at + i);
                return false;
            }
        }
        reader.at += static_cast<size_t>(count);
    }
    if (!ended) {
        error = where + "no end-of-track event";
        return false;
    }
    // The delta before the end-of-track event is counted too, so trailing silence lengthens the
    // piece.
    summary.length_ticks = std::max(summary.length_ticks, time);
    return true;
}

}  // namespace

bool check_midi(const std::vector<uint8_t>& file, MidiSummary& summary, std::string& error) {
    summary = MidiSummary{};
    if (file.size() < 14 || std::memcmp(file.data(), "MThd", 4) != 0) {
        error = "not a Standard MIDI File (no \"MThd\" header)";
        return false;
    }
    if (get_u32_big(file.data() + 4) != 6) {
        error = "header length is not 6";
        return false;
    }
    const uint8_t* header = file.data() + 8;
    summary.format = (header[0] << 8) | header[1];
    const int declared_tracks = (header[2] << 8) | header[3];
    const int division = (header[4] << 8) | header[5];
    if (summary.format != 0 && summary.format != 1) {
        error = "format " + std::to_string(summary.format) + " (only 0 and 1 are played)";
        return false;
    }
    if (declared_tracks == 0 || (summary.format == 0 && declared_tracks != 1)) {
        error = "format " + std::to_string(summary.format) + " with " + std::to_string(declared_tracks) + " tracks";
        return false;
    }
    if (declared_tracks > most_tracks) {
        error = std::to_string(declared_tracks) + " tracks (at most " + std::to_string(most_tracks) + " are played)";
        return false;
    }
    if (division == 0) {
        error = "division is 0";
        return false;
    }
    if ((division & 0x8000) != 0) {
        error = "SMPTE time division (only ticks per quarter note are played)";
        return false;
    }
    summary.ticks_per_quarter = division;

    bool meter_seen = false;
    size_t at = 14;
    while (at < file.size()) {
        if (file.size() - at < 8) {
            error = "chunk header cut by the end of the file";
            return false;
        }
        // The eight chunk header bytes are known to be there, so the subtraction below cannot
        // wrap.
        const uint64_t length = get_u32_big(file.data() + at + 4);
        if (length > file.size() - at - 8) {
            error = "chunk at byte " + std::to_string(at) + " runs past the end of the file";
            return false;
        }
        if (std::memcmp(file.data() + at, "MTrk", 4) == 0) {
            Reader reader{file.data(), at + 8 + static_cast<size_t>(length), at + 8};
            if (!check_track(reader, summary.tracks, summary, meter_seen, error)) return false;
            ++summary.tracks;
        } else if (summary.tracks < declared_tracks) {
            // Other chunks may follow the tracks, but none may come among them.
            error = "chunk \"" + printable_name(file.data() + at) + "\" at byte " + std::to_string(at) +
                    " before the last track";
            return false;
        }
        at += 8 + static_cast<size_t>(length);
    }
    // The loop accepts more tracks than declared, so a surplus is caught here as well as a
    // shortage.
    if (summary.tracks != declared_tracks) {
        error = "header names " + std::to_string(declared_tracks) + " tracks, the file holds " +
                std::to_string(summary.tracks);
        return false;
    }
    if (summary.length_ticks == 0) {
        error = "the piece lasts no time (every track ends at its start)";
        return false;
    }
    return true;
}

bool ends_on_bar_line(const MidiSummary& summary) {
    if (summary.ticks_per_quarter == 0 || summary.meter_denominator == 0) return false;
    // A bar in ticks: 96 ticks per quarter in 3/4 give 96 * 4 * 3 / 4 = 288, so a length of 1152
    // is four bars and passes, while 1200 does not.
    const uint64_t bar = static_cast<uint64_t>(summary.ticks_per_quarter) * 4 * summary.meter_numerator /
                         summary.meter_denominator;
    // A numerator of 0, or a division that rounds down to 0, gives a bar of 0, which must be ruled
    // out before the remainder is taken.
    return bar != 0 && summary.length_ticks % bar == 0 && summary.length_ticks > 0;
}
