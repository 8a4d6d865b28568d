// The game's own MIDI sequencer, for a MIDI output that plays events as they
// come (Windows' midiOut): a Standard MIDI File becomes one list of channel
// messages in microseconds, and a thread sends each at its time, looping
// exactly: pass n of a piece of length L starts at n x L on the sequencer's
// clock, whatever the lateness of earlier sends. No Win32 here.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A channel message packed as midiOutShortMsg takes it: status, then the
// data bytes in the next two bytes up.
struct TimedMidiMessage {
    uint64_t at_us = 0;
    uint32_t message = 0;
};

struct MidiPiece {
    std::vector<TimedMidiMessage> messages;  // by time; at equal times, in file order
    uint64_t length_us = 0;                  // the end of the longest track
};

// The channel messages of a format 0 or 1 file with its tempo changes
// applied (system exclusive and meta events are not sent); false when the
// file is not one the sequencer can play (no ticks per quarter note, no length).
bool read_midi_piece(const std::vector<uint8_t>& file, MidiPiece& piece);

// Where the sequencer's messages go, with the time each was due on the
// sequencer's clock (microseconds since play began).
using MidiSend = std::function<void(uint32_t message, uint64_t due_us)>;

class MidiSequencer {
public:
    explicit MidiSequencer(MidiSend send) : send_(std::move(send)) {}
    ~MidiSequencer() { stop(); }
    MidiSequencer(const MidiSequencer&) = delete;
    MidiSequencer& operator=(const MidiSequencer&) = delete;

    // Plays the piece from its start, over and over, until stop.
    void play_looping(const MidiPiece& piece);
    // Stops at once: returns after the thread's last send, with every
    // channel's notes and sounds off.
    void stop();

private:
    void run(MidiPiece piece);

    MidiSend send_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// All sound and all notes off and the controllers reset, on every channel.
std::vector<uint32_t> silence_messages();
