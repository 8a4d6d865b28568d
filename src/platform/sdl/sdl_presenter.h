// Shows the game's 8-bit frames in the window: each frame goes through the
// 256-entry palette into a streaming 32-bit texture, which is drawn into the
// window as the scaling mode lays it out (port_layout.h), aspect kept. Where
// the only renderer draws on the processor, the frame is instead enlarged on
// the processor into the window surface (sdl_surface_presenter.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/port/port_options.h"
#include "platform/sdl/sdl_surface_presenter.h"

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
// When a frame ready at `now` may be shown; times in nanoseconds of the monotonic clock.
uint64_t flip_deadline(const FlipPacer& pacer, uint64_t now);
// The frame went to the screen at `shown_at`.
void mark_flip(FlipPacer& pacer, uint64_t shown_at, uint64_t period);

// The GPU's path: the frame converted into a streaming texture and drawn by the renderer.
struct TexturePath {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;    // the frame, 1:1
    SDL_Texture* prescaled = nullptr;  // sharp: the frame enlarged by a whole factor
    int prescale_factor = 0;
};

// Drawn over the picture in window pixels, never into the frame.
struct PresenterMarks {
    bool paused = false;          // "PAUSED" in the middle
    int volume_level = 0;         // the volume bar's level, 0 to 100
    uint64_t volume_until_ns = 0;  // the bar shows until then (monotonic clock)
    int volume_percent = -1;      // the bar as this drawing shows it; -1: none
    bool drawn = false;           // the last drawing on the window surface had a mark
};

struct SdlPresenter {
    ScaleMode scale = ScaleMode::sharp;
    KeptFrame frame;           // the front surface and colours as shown last, for showing them again
    PresenterMarks marks;
    FlipPacer pacer;
    bool unpaced = false;  // flips as fast as they come (a timed demo)
    // One of the two paths is open: the texture's, or the window surface's
    // where the only renderer draws on the processor.
    TexturePath texture_path;
    SurfacePath surface_path;
};

// The renderer flags to try, best first: target textures are asked for only
// where the sharp mode's prescale uses them.
std::vector<Uint32> renderer_flag_choices(ScaleMode scale, bool vsync);

bool open_presenter(SdlPresenter& presenter, SDL_Window* window, int width, int height, ScaleMode scale,
                    bool vsync);
// Whether a frame can be shown: a texture or the window surface is ready.
bool is_open(const SdlPresenter& presenter);
// Whether the frames go to the window surface rather than a texture.
bool on_surface(const SdlPresenter& presenter);
// Waits until the frame is due, then shows it.
void present_frame(SdlPresenter& presenter, const uint8_t* pixels, int pitch, const PaletteEntry* palette);
// Shows the front surface at once, with these colours.
void recolour_frame(SdlPresenter& presenter, const uint8_t* pixels, int pitch, const PaletteEntry* palette);
// Shows the last picture again at once: the window changed, or the mark did.
void show_again(SdlPresenter& presenter);
// Shows the volume bar at `percent` for a second, over the frames presented.
void show_volume_bar(SdlPresenter& presenter, int percent);
// The window's picture as shown, 8-bit RGB rows without padding.
bool read_shown_picture(SdlPresenter& presenter, std::vector<uint8_t>& rgb, int& width, int& height);
void close_presenter(SdlPresenter& presenter);
