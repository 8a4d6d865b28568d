// Shows the game's 8-bit frames in the window: each frame goes through the
// 256-entry palette into a streaming 32-bit texture, scaled with aspect kept.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"

// One ARGB8888 colour per palette entry.
void palette_to_argb(const PaletteEntry* palette, uint32_t table[256]);

// Converts width x height palette indices into 32-bit colours; both pitches in bytes.
void convert_frame(const uint8_t* pixels, int pitch, const uint32_t table[256], uint8_t* out, int out_pitch,
                   int width, int height);

// Paces the flips: a frame is shown no sooner than one period after the
// previous one was. Frames on time keep an even cadence; a late one is shown
// at once and the cadence goes on from it, so frames never bunch up.
struct FlipPacer {
    bool started = false;
    uint64_t next = 0;  // the earliest moment for the next flip
};
// When a frame ready at `now` may be shown; times in performance-counter ticks.
uint64_t flip_deadline(const FlipPacer& pacer, uint64_t now);
// The frame went to the screen at `shown_at`.
void mark_flip(FlipPacer& pacer, uint64_t shown_at, uint64_t period);

struct SdlPresenter {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> frame;  // the frame shown last, for palette changes
    FlipPacer pacer;
};

bool open_presenter(SdlPresenter& presenter, SDL_Window* window, int width, int height);
// Waits until the frame is due, then shows it.
void present_frame(SdlPresenter& presenter, const uint8_t* pixels, int pitch, const PaletteEntry* palette);
// Shows the last frame again, at once, with other colours.
void recolour_frame(SdlPresenter& presenter, const PaletteEntry* palette);
void close_presenter(SdlPresenter& presenter);
