// Any bytes offered to the MIDI checker.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/midi_check.h"

// Checks the bytes as MIDI and, only when they pass, runs the bar-line arithmetic on the summary
// that was filled.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    MidiSummary summary;
    std::string error;
    if (check_midi(file, summary, error)) ends_on_bar_line(summary);
    return 0;
}
