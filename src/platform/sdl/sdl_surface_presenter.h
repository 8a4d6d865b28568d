// The present path for machines whose only renderer draws on the processor
// (Mesa's llvmpipe or softpipe, or SDL's software renderer): there, scaling a
// texture costs most of a core, while enlarging the frame on the processor
// straight into SDL's window surface costs a few per cent.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/sdl/kept_frame.h"

#include "platform/port/port_layout.h"
#include "platform/port/port_options.h"

// True when the renderer draws on the processor. SDL calls llvmpipe
// accelerated, so a GL renderer is judged by the name GL gives its renderer.
// WENDRIX2_PRESENT=texture or =surface in the environment forces either path.
bool draws_on_processor(SDL_Renderer* renderer);

// What the window surface showed last, so that the black border around the
// picture is drawn only when the surface or the layout changes.
struct WindowSurfaceState {
    SDL_Surface* surface = nullptr;
    int width = 0;
    int height = 0;
    PictureLayout layout;  // the layout used last, for marks drawn over it
};

// The surface path's state: the window it draws into and what it drew.
struct SurfacePath {
    SDL_Window* window = nullptr;
    bool whole_window = false;  // the next update shows the border too
    WindowSurfaceState shown;
    SDL_Rect drawn{};  // what the last drawing changed in the window
};

// Opens the window's surface for drawing; false when it has none of 32 bits.
bool open_window_surface(SDL_Window* window);

// Draws the frame's changed rows through its colours into the window surface
// as `scale` lays it out (sharp shown as integer). When `whole_window` is set
// or the layout changed, all of it and the border are drawn, and
// `whole_window` is set. `shown.layout` is the layout used; `drawn` the
// rectangle drawn.
bool draw_on_window_surface(SurfacePath& path, const KeptFrame& frame, ScaleMode scale);

// Fills a rectangle of the window surface with a grey level.
void fill_window_surface(SDL_Window* window, const SDL_Rect& rect, uint8_t grey);

// Shows what was drawn: that rectangle, or all of the window.
void update_window_surface(const SurfacePath& path);
