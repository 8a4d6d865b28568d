// The records of the platform services the game keeps (display, input,
// sound, music): each is filled by its room's open operation and emptied by
// its close operation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "mix/mixer.h"
#include "pixels/surface.h"
#include "platform/audio_platform.h"
#include "platform/platform.h"

struct DisplayRecord {
    bool ready = false;
    bool display = false;                  // the screen is open
    std::unique_ptr<Surface> primary;      // what is shown
    std::unique_ptr<Surface> back;         // what is drawn
    bool palette = false;                  // the display palette exists
    std::array<PaletteEntry, 256> palette_entries{};  // the colours shown now
};

struct InputRecord {
    bool input = false;
    bool keyboard = false;
    bool joystick = false;
    bool keyboard_ready = false;
    bool joystick_ready = false;
    uint8_t keys[256] = {};  // the keyboard state of the last read with data
    uint32_t polls_without_joystick = 0;  // counts up to the next attempt to open one
};

struct SoundRecord {
    bool device = false;             // the output stream is open
    std::unique_ptr<Mixer> primary;  // the stream's mix; its gain is the master volume
    int32_t volume = 0;              // hundredths of a decibel, 0 down to -10000
    bool available = false;
};

struct MusicRecord {
    bool available = false;
    std::unique_ptr<MusicSynth> performance;  // the synthesizer, mixed into the sound stream
    bool segment = false;                     // a piece is loaded
};
