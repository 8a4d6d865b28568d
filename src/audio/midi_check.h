// Checking Standard MIDI Files: the header, every chunk, every track, and
// every event in each track, running status included. The game checks each
// piece with it before playing it; the asset tool checks the game's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MidiSummary {
    int format = 0;
    int tracks = 0;
    int ticks_per_quarter = 0;
    uint64_t length_ticks = 0;     // end of the longest track
    int meter_numerator = 4;       // the first time signature, 4/4 if none
    int meter_denominator = 4;
};

// True for a well-formed format 0 or 1 file; otherwise false with a reason.
bool check_midi(const std::vector<uint8_t>& file, MidiSummary& summary, std::string& error);

// True when the piece's end falls on a bar line of its first time signature,
// so that it loops without a stumble.
bool ends_on_bar_line(const MidiSummary& summary);
